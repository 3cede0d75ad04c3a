/*
 * Enlarges a label to fit its text, taking the larger of its present size and the needed one
 * wherever it may grow.
 */
#include "platform/LabelSize.h"

#include <QLabel>

#include <algorithm>

namespace platform {

void growToText(QLabel* label)
{
    if (label->wordWrap()) {
        label->resize(label->width(), std::max(label->height(), label->heightForWidth(label->width())));
        return;
    }
    const QSize text = label->sizeHint();
    label->resize(std::max(label->width(), text.width()), std::max(label->height(), text.height()));
}

}  // namespace platform
