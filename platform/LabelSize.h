#pragma once
// Labels sized to their text, as the forms' captions size themselves: whatever the font and the
// language, no line or letter of the text is cut off.

class QLabel;

namespace platform {

// A wrapped label keeps its width and takes the height its lines need; any other label takes the
// width and height of its text. A label never shrinks below the place it was given.
void growToText(QLabel* label);

}  // namespace platform
