#pragma once

// lib
#include "editor/DiagramLayout.h"

// Qt
#include <QColor>
#include <QImage>
#include <QRect>

// Std
#include <cstdint>
#include <vector>

class QPainter;

// The colour of the main window's client area, behind the diagram.
inline const QColor kClientAreaColour{0, 128, 128};

// Paints a laid-out phase diagram at client-area coordinates: the corner panel with its labels,
// the columns with their bars and the bands of the layout's marks over them, every pixel of them,
// limited to what meets `exposed` (everything when it is empty). A panel's face is painted only
// where its rows leave it free: a redraw of a large program is bound by the pixels it fills.
void PaintDiagram(QPainter& painter, const DiagramLayout& layout, const QRect& exposed = {});

// The client area's colour around the panels, within `area`.
void PaintClientBackground(QPainter& painter, const DiagramLayout& layout, const QRect& area);

// Bars of signal states in the diagram's colours, each over a black outline as the diagram's rows
// have: for other pictures of the same states.
struct StateBar {
    QRect rect;
    std::uint8_t state = 0;
};
void PaintStateBars(QPainter& painter, const std::vector<StateBar>& bars);

// The whole diagram on the client area's colour; pixel (x, y) is the client area's point (x, y).
[[nodiscard]] QImage RenderDiagram(const DiagramLayout& layout);
