#pragma once

// lib
#include "editor/DiagramLayout.h"

// Qt
#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

// The colour of the main window's client area, behind the diagram.
inline const QColor kClientAreaColour{0, 128, 128};

// Paints a laid-out phase diagram at client-area coordinates: panels, labels and bars that
// meet `exposed` (everything when it is empty). The background is left to the caller.
void PaintDiagram(QPainter& painter, const DiagramLayout& layout, const QRect& exposed = {});

// The whole diagram on the client area's colour; pixel (x, y) is the client area's point (x, y).
[[nodiscard]] QImage RenderDiagram(const DiagramLayout& layout);
