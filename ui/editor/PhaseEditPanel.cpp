/*
 * A draggable floating panel with three tabs that edits one phase record of the selected program:
 * its times, template, type and requests, plus the current direction's three extra times in that
 * phase. OpenPanel fills the fields from the record chosen by the diagram state's current phase
 * and direction. It enables the type list by the project's sync flag and the extra-time fields by
 * the template state. Button2Click checks the typed values on a copy of the record, then the
 * transitions on a copy of the whole program, and only when both pass writes the copy back as one
 * named history step.
 */
#include "editor/PhaseEditPanel.h"

// lib
#include "common/Dialogs.h"
#include "editor/DiagramState.h"
#include "editor/PhaseEdit.h"
#include "model/ProjectDocument.h"

// Qt
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

// Std
#include <vector>

using namespace layout;

namespace {

QLineEdit* NumberField(QWidget* parent, const char* objectName)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setMaximumWidth(70);
    return field;
}

QStringList RequestItems()
{
    // Item 0 is "НЕТ", so a request byte of 0 shows it and a byte of 1 shows "ЗАПРОС".
    return {QStringLiteral("НЕТ"), QStringLiteral("ЗАПРОС")};
}

} // namespace

PhaseEditPanel::PhaseEditPanel(ProjectDocument& document, Dialogs& dialogs, DiagramState& state,
                               QWidget* clientArea)
    : FloatingPanel("PanelEdit", clientArea),
      m_document(document),
      m_dialogs(dialogs),
      m_store(document.store()),
      m_state(state)
{
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(BuildMainPage(), QStringLiteral("ОСНОВНЫЕ"));
    pages->addTab(BuildTransitionPage(), QStringLiteral("ПРОМ"));
    pages->addTab(BuildRequestPage(), QStringLiteral("ТВП"));

    auto* ok = Button("Button2", QStringLiteral("OK"));
    auto* cancel = Button("Button3", QStringLiteral("Отмена"));
    connect(ok, &QPushButton::clicked, this, &PhaseEditPanel::Button2Click);
    connect(cancel, &QPushButton::clicked, this, &PhaseEditPanel::Button3Click);
    // Connected only after BuildMainPage has created m_typeList; the chosen type decides whether
    // the request group on the third tab is shown.
    connect(m_typeList, &QComboBox::currentIndexChanged, this, &PhaseEditPanel::ComboBox1Change);

    auto* grid = new QGridLayout(this);
    grid->addWidget(pages, 0, 0, 1, 2);
    grid->addWidget(ok, 1, 0);
    grid->addWidget(cancel, 1, 1);
    adjustSize();
}

QWidget* PhaseEditPanel::BuildMainPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_directionNumber = NumberPanel("PanelNaprNum");
    m_phaseNumber = NumberPanel("PanelFazaNum");
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(new QLabel(QStringLiteral("Напр."), page));
    numbers->addWidget(m_directionNumber);
    numbers->addSpacing(12);
    numbers->addWidget(new QLabel(QStringLiteral("Фаза"), page));
    numbers->addWidget(m_phaseNumber);
    numbers->addStretch();
    grid->addLayout(numbers, 0, 0, 1, 2);

    QStringList templates;
    // Templates are listed from 1 to kMaxTemplates, so item index t stands for template number t +
    // 1.
    for (int t = 1; t <= kMaxTemplates; ++t)
        templates << QString::number(t);
    m_templateList = List("ComboBoxNumFaza", templates);
    m_basicTime = NumberField(page, "Edit1");
    m_minTime = NumberField(page, "Edit4");
    QStringList types;
    for (const char* text : kPhaseTypeTexts)
        types << QString::fromUtf8(text);
    m_typeList = List("ComboBox1", types);
    const std::pair<QString, QWidget*> rows[] = {
        {QStringLiteral("Шаблон ФАЗЫ"), m_templateList},
        {QStringLiteral("Основное время Тосн, с"), m_basicTime},
        {QStringLiteral("Минимальное время Тмин, с"), m_minTime},
        {QStringLiteral("Тип фазы"), m_typeList},
    };
    int row = 1;
    // Row 0 holds the direction and phase numbers, so the labelled fields start at row 1.
    for (const auto& [label, field] : rows) {
        grid->addWidget(new QLabel(label, page), row, 0);
        grid->addWidget(field, row++, 1);
    }
    return page;
}

QWidget* PhaseEditPanel::BuildTransitionPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_greenExtra1 = NumberField(page, "Edit2");
    m_greenExtra2 = NumberField(page, "Edit3");
    m_redExtra = NumberField(page, "Edit6");
    const std::pair<QString, QWidget*> rows[] = {
        {QStringLiteral("Зеленый доп. 1"), m_greenExtra1},
        {QStringLiteral("Зеленый доп. 2"), m_greenExtra2},
        {QStringLiteral("Красный доп."), m_redExtra},
    };
    int row = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(new QLabel(label, page), row, 0);
        grid->addWidget(field, row++, 1);
    }
    // The stretch below the last row keeps the three fields at the top of the tab.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* PhaseEditPanel::BuildRequestPage()
{
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    // The group is a widget of its own so that ComboBox1Change can hide both request lists at
    // once.
    m_requestGroup = new QWidget(page);
    m_requestGroup->setObjectName(QStringLiteral("Panel7"));
    auto* grid = new QGridLayout(m_requestGroup);
    m_request1 = List("ComboBox4", RequestItems());
    m_request2 = List("ComboBox5", RequestItems());
    grid->addWidget(new QLabel(QStringLiteral("№ ТВП"), m_requestGroup), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("1"), m_requestGroup), 1, 0);
    grid->addWidget(m_request1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("2"), m_requestGroup), 2, 0);
    grid->addWidget(m_request2, 2, 1);
    outer->addWidget(m_requestGroup);
    outer->addStretch();
    return page;
}

void PhaseEditPanel::OpenPanel()
{
    const DiagramRect& bar = m_state.clickedBar;
    // The panel's top left corner goes to the clicked bar's bottom right corner, pulled back where
    // needed so that the whole panel stays in the seen part of the client area.
    PlaceWithinView({bar.right(), bar.bottom()});
    raise();

    const int d = m_state.currentDirection;
    // The fields show the record as the program now holds it; nothing is written to the program
    // until OK passes its checks.
    const auto record = PhaseRecord(m_store.selectedProgramBytes(), m_state.currentPhase);
    const auto extraTimes = ExtraTimes(record, d);
    m_directionNumber->setText(QString::number(d + 1));
    m_phaseNumber->setText(QString::number(m_state.currentPhase + 1));
    m_basicTime->setText(QString::number(ReadU16(record, phase::kBasicTime)));
    m_minTime->setText(QString::number(ReadU16(record, phase::kMinTime)));
    m_greenExtra1->setText(QString::number(extraTimes[phase::kGreenExtra1]));
    m_greenExtra2->setText(QString::number(extraTimes[phase::kGreenExtra2]));
    m_redExtra->setText(QString::number(extraTimes[phase::kRedExtra]));
    // A byte beyond a list's items (read from a file) shows no item and is kept by "OK".
    const auto showIndex = [](QComboBox* list, std::uint8_t index) {
        list->setCurrentIndex(index < list->count() ? index : -1);
    };
    showIndex(m_templateList, record[phase::kTemplate]);
    showIndex(m_typeList, record[phase::kType]);
    showIndex(m_request1, record[phase::kRequest1]);
    showIndex(m_request2, record[phase::kRequest2]);

    // With a synchronised ring a fixed phase keeps its type. Elsewhere every type may change,
    // also after the list was disabled in a synchronised ring.
    const auto& block = m_store.current().project;
    // Example: with a sync flag of 1 and a stored type of 0, the list is disabled. With any other
    // type, or with a flag of 0, it is enabled again, because the enabled state would otherwise
    // carry over from the last opening.
    m_typeList->setEnabled(block[project::kSyncFlag] == 0 || record[phase::kType] != 0);

    show();
    // Called directly because setting a list to the index it already has emits no change signal,
    // and the request group must still follow this phase's type.
    ComboBox1Change();

    const std::uint8_t templateIndex = record[phase::kTemplate];
    // A template byte at or beyond kMaxTemplates has no state to look up, so the extra times stay
    // disabled; otherwise they are enabled only where this template's state for the direction is
    // nonzero.
    const bool open = templateIndex < kMaxTemplates && TemplateState(block, templateIndex, d) != 0;
    for (auto* field : {m_greenExtra1, m_greenExtra2, m_redExtra})
        field->setEnabled(open);
}

void PhaseEditPanel::ComboBox1Change()
{
    // Any type but the first item, including no item at all (index -1), shows the request lists.
    m_requestGroup->setVisible(m_typeList->currentIndex() != 0);
}

void PhaseEditPanel::Button2Click()
{
    const PhaseEditFields fields{
        m_basicTime->text().toStdString(),   m_minTime->text().toStdString(),
        m_greenExtra1->text().toStdString(), m_greenExtra2->text().toStdString(),
        m_redExtra->text().toStdString(),    m_typeList->currentIndex(),
        m_templateList->currentIndex(),      m_request1->currentIndex(),
        m_request2->currentIndex(),
    };
    // The edit is made on a copy first, so that the history step can name what it changes.
    const auto record = PhaseRecord(m_store.selectedProgramBytes(), m_state.currentPhase);
    // StorePhaseEdit parses the field texts into this array and returns a refusal text when a
    // value does not fit.
    std::array<std::uint8_t, phase::kRecordSize> edited{};
    std::copy(record.begin(), record.end(), edited.begin());
    auto refusal = StorePhaseEdit(edited, m_state.currentDirection, fields);
    if (!refusal) {
        // The edit is judged by the transitions it would make, on a copy of the whole program.
        const auto program = m_store.selectedProgramBytes();
        std::vector<std::uint8_t> editedProgram(program.begin(), program.end());
        std::copy(edited.begin(), edited.end(),
                  PhaseRecord(layout::Bytes(editedProgram), m_state.currentPhase).begin());
        // The copy differs from the program only in the current phase's record, so a refusal here
        // comes from the transitions this edit would create.
        refusal =
            TransitionStepRefusal(m_store.current().project, editedProgram, m_state.currentPhase);
    }
    if (refusal) {
        m_dialogs.message(this, QMessageBox::Critical, QStringLiteral("Ошибка данных!"),
                          QStringLiteral("Значение некорректно!\n")
                              + QString::fromStdString(*refusal),
                          QMessageBox::Ok);
        // Returning here keeps the panel open and leaves the program unchanged.
        return;
    }
    const auto name =
        m_document.ProgramStepName(QStringLiteral("Фаза %1: %2")
                                       .arg(m_state.currentPhase + 1)
                                       .arg(QString::fromStdString(DescribePhaseEdit(
                                           record, edited, m_state.currentDirection))));
    // The lambda copies the checked bytes into the live record and runs inside RecordEdit under
    // the step's name.
    m_document.RecordEdit(name, [&] { std::copy(edited.begin(), edited.end(), record.begin()); });
    hide();
    emit stored();
}

void PhaseEditPanel::Button3Click()
{
    hide();
}

void PhaseEditPanel::mousePressEvent(QMouseEvent* event)
{
    m_dragging = true;
    // The press point is kept in panel coordinates, so the same spot of the panel stays under the
    // pointer while it moves.
    m_dragOrigin = event->position().toPoint();
}

void PhaseEditPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        PlaceWithinView(pos() + event->position().toPoint() - m_dragOrigin);
}

void PhaseEditPanel::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}
