/*
 * A floating panel that shows the number and type of the diagram's current direction, with the
 * type list kept disabled. OpenPanel reads the type byte from the current ring's direction record
 * and places the panel beside the clicked label. Button4Click writes the shown index back as a
 * named history step and emits stored, which the main window connects to a diagram redraw.
 */
#include "editor/DirectionPanel.h"

// lib
#include "editor/DiagramState.h"
#include "model/ProjectDocument.h"

// Qt
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace layout;

DirectionPanel::DirectionPanel(ProjectDocument& document, DiagramState& state, QWidget* clientArea)
    : FloatingPanel("PanelNapr", clientArea),
      m_document(document),
      m_store(document.store()),
      m_state(state)
{
    m_number = NumberPanel("PanelNaprNumber");
    // The item index is the stored type byte, so byte 0 shows the first item and each of the seven
    // items stands for one byte value.
    m_typeList = List("ComboBoxNapr", {QStringLiteral("Транспортное"), QStringLiteral("Пешеходное"),
                                       QStringLiteral("Стрелка"), QStringLiteral("Реверсивное"),
                                       QStringLiteral("Трамв-Лево"), QStringLiteral("Трамв-Право"),
                                       QStringLiteral("Трамв-Прямо")});
    // The list only shows the type; the directions window changes it.
    m_typeList->setEnabled(false);
    auto* ok = Button("Button4", QStringLiteral("ОК"));
    auto* cancel = Button("Button5", QStringLiteral("Отмена"));
    connect(ok, &QPushButton::clicked, this, &DirectionPanel::Button4Click);
    connect(cancel, &QPushButton::clicked, this, &DirectionPanel::Button5Click);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Направление"), this), 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Тип"), this), 1, 0);
    grid->addWidget(m_typeList, 1, 1);
    grid->addWidget(ok, 2, 0);
    grid->addWidget(cancel, 2, 1);
    adjustSize();
}

void DirectionPanel::OpenPanel(const DiagramRect& label)
{
    raise();
    const int d = m_state.currentDirection;
    // The state counts directions from 0 and the panel from 1, so direction 0 reads "1".
    m_number->setText(QString::number(d + 1));
    PlaceWithinView({label.right(), label.bottom()});
    const std::uint8_t type = DirectionRecord(m_store.current().project, d)[direction::kType];
    // Example: a stored byte of 9 is not below the count of 7, so the list shows no item and OK
    // leaves that byte untouched.
    m_typeList->setCurrentIndex(type < m_typeList->count() ? type : -1);
    show();
}

void DirectionPanel::Button4Click()
{
    hide();
    // A type beyond the list (read from a file) shows no item and stays as it is.
    if (const int type = m_typeList->currentIndex(); type >= 0)
        m_document.RecordEdit(
            m_document.RingStepName(
                QStringLiteral("Направление %1: тип").arg(m_state.currentDirection + 1)),
            [&] {
                DirectionRecord(m_store.current().project,
                                m_state.currentDirection)[direction::kType] =
                    static_cast<std::uint8_t>(type);
            });
    // Emitted whether or not a type was stored, so the diagram redraws after every OK.
    emit stored();
}

void DirectionPanel::Button5Click()
{
    hide();
}
