/*
 * A widget that paints the phase diagram of the selected program and turns pointer events into
 * changes of the shared diagram state. Redraw rebuilds the whole layout from the store and the
 * state and sizes the widget to it, and tool tips, painting and hit tests then read that layout. A
 * left click is a press and a release on the same item; it writes the clicked phase, direction or
 * bar into the state and emits the matching signal for the main window.
 */
#include "editor/Progutil.h"

// lib
#include "diagram/DiagramPainter.h"
#include "model/ProjectStore.h"

// Qt
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

TPhaseDiagram::TPhaseDiagram(ProjectStore& store, DiagramState& state, QWidget* clientArea)
    : QWidget(clientArea),
      m_store(store),
      m_state(state)
{
    setObjectName(QStringLiteral("PhaseDiagram"));
}

void TPhaseDiagram::Redraw()
{
    const auto& block = m_store.current().project;
    const auto program = m_store.selectedProgramBytes();
    m_layout = DiagramLayout::Build(block, program, m_state);
    m_layout.SetMarks(m_marks.Of(block, program));
    // Each side is capped at QWIDGETSIZE_MAX, the largest size a widget may take.
    setGeometry(0, 0, std::min(m_layout.width(), QWIDGETSIZE_MAX),
                std::min(m_layout.height(), QWIDGETSIZE_MAX));
    update();
    emit redrawn();
}

bool TPhaseDiagram::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const DiagramHit hit = m_layout.HitTest(help->pos().x(), help->pos().y());
    QString hint;
    DiagramRect area;
    if (hit.kind == DiagramHit::Kind::Bar) {
        hint = QString::fromStdString(m_layout.bars()[hit.bar].hint);
        area = m_layout.bars()[hit.bar].visible;
    } else if (hit.kind == DiagramHit::Kind::Direction) {
        hint = QString::fromStdString(m_layout.labels()[hit.direction].hint);
        area = m_layout.labels()[hit.direction].rect;
    }
    // The tip is hidden when there is nothing under the pointer or when the item has an empty
    // hint.
    if (hint.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // The hint goes as soon as the pointer leaves its bar or label.
        QToolTip::showText(help->globalPos(), hint, this,
                           QRect(area.left, area.top, area.width, area.height));
    }
    // True in both cases, so the tool tip event goes no further to QWidget.
    return true;
}

void TPhaseDiagram::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    PaintDiagram(painter, m_layout, event->rect());
}

void TPhaseDiagram::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    m_pressed = m_layout.HitTest(point.x(), point.y());
}

void TPhaseDiagram::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // A click is a press and a release on the same item, as with a button.
    const QPoint point = event->position().toPoint();
    const DiagramHit hit = m_layout.HitTest(point.x(), point.y());
    const bool same = hit == m_pressed;
    // Cleared after every left release, so the next click must start with a new press.
    m_pressed = {};
    if (same)
        Click(hit);
}

void TPhaseDiagram::Click(const DiagramHit& hit)
{
    switch (hit.kind) {
    case DiagramHit::Kind::Bar:
        m_state.currentPhase = hit.phase;
        m_state.currentDirection = hit.direction;
        m_state.clickedSegment = hit.segment;
        m_state.clickedBar = m_layout.bars()[hit.bar].rect;
        // The grey column goes with the current phase at once, as the panels do.
        m_layout.MarkCurrentPhase(hit.phase);
        update();
        emit barClicked();
        break;
    case DiagramHit::Kind::Phase:
        // The handler redraws: the layout is replaced, nothing of it is used after this.
        m_state.currentPhase = hit.phase;
        emit phaseClicked();
        break;
    case DiagramHit::Kind::Direction:
        m_state.currentDirection = hit.direction;
        emit directionClicked();
        break;
    case DiagramHit::Kind::None:
        break;
    }
}
