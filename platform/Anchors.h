#pragma once
// Controls placed at fixed positions inside a panel that keep their distance to the panel's right
// edge when it grows or shrinks. A child says how it is anchored with the dynamic property
// "anchors", a comma-separated text of "left", "top", "right": "right" alone moves it with the
// edge, "left" and "right" together stretch it.

class QWidget;

namespace platform {

// Starts following the panel's width; `designWidth` is the width its children were placed for.
void followAnchors(QWidget* panel, int designWidth);
// Sets a child's "anchors" property.
void setAnchors(QWidget* child, const char* anchors);

}  // namespace platform
