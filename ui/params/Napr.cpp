/*
 * Edits the directions of a working copy of the project block: the list of directions, the type of
 * the selected one, and for each of eight outputs its group, colour and control-off flag. A small
 * type chooser, shown over the window, serves both adding a direction and changing a type, told
 * apart by m_chooserMode and applied by Panel5Click. Every edit writes into the copy and ends in
 * Refresh, which rebuilds the list, shows the outputs of the selected direction and shows only the
 * signal panels its type uses. m_unsaved is set by edits that changed the copy and is cleared when
 * a copy is taken or the region is stored.
 */
#include "params/Napr.h"

// lib
#include "common/Widgets.h"
#include "model/ProjectDocument.h"
#include "params/DirectionLabel.h"

// Qt
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Std
#include <algorithm>

using namespace layout;
namespace type = direction_type;

namespace {

// Which numbered controls edit which output: group field, colour field, control-off check box.
struct OutputFields {
    // The output this row of controls edits.
    Output output;
    // Number appended to "ComboBox" for the group field's object name.
    int group;
    // Number appended to "ComboBox" for the colour field's object name.
    int colour;
    // Number appended to "CheckBox" for the control-off check box's object name.
    int checkBox;
    // Marks a second output, whose colour is fixed and whose row shows only for tram types.
    bool second;
};
// The order pairs first and second outputs, so panels take indexes {0, 1}, {2, 3}, {4, 5} and {6,
// 7}; m_outputs is built in this same order.
constexpr OutputFields kOutputFields[] = {
    {Output::Red1, 1, 2, 1, false},    {Output::Red2, 11, 12, 6, true},
    {Output::Yellow1, 3, 4, 2, false}, {Output::Yellow2, 13, 14, 7, true},
    {Output::Green1, 5, 6, 3, false},  {Output::Green2, 15, 16, 8, true},
    {Output::Lower1, 7, 8, 4, false},  {Output::Lower2, 9, 10, 5, true},
};

// The position of a choice is the colour value that is stored.
const QStringList kColourChoices = {QStringLiteral("K"), QStringLiteral("Ж"), QStringLiteral("З")};
// Second outputs always show this colour and cannot change it.
constexpr int kFixedColourIndex = kColourGreen;

// For ("ComboBox", 12) this gives "ComboBox12".
QString Numbered(const char* prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

QLabel* MakeLamp(const char* objectName, QWidget* parent)
{
    auto* lamp = new QLabel(parent);
    lamp->setObjectName(QString::fromLatin1(objectName));
    // With the 17 px radius in PaintLamp, a 34 by 34 label paints as a circle.
    lamp->setFixedSize(34, 34);
    return lamp;
}

void PaintLamp(QLabel* lamp, const char* colour)
{
    // Replaces the whole style sheet, so each call sets the colour, border and shape together.
    lamp->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid #404040; border-radius: 17px;")
            .arg(QLatin1String(colour)));
}

} // namespace

TForm13::TForm13(AppContext& context, QWidget* parent)
    : WorkingCopyWindow(context, QStringLiteral("Form13"), QStringLiteral("Направления"),
                        QStringLiteral("Сохранение: Направления"), CopyDirectionRegion, parent)
{
    BuildControls();
    BuildTypeChooser();
    // The status bar starts with a placeholder until a notice replaces it.
    ShowNotice(QStringLiteral("---"));
}

void TForm13::BuildControls()
{
    setFixedSize(785, 537);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // Adds a tool button and connects its click to the given handler.
    auto addTool = [this, bar](const char* objectName, const QString& text, const QString& hint,
                               auto handler) {
        connect(AddToolButton(bar, objectName, text, hint), &QToolButton::clicked, this, handler);
    };
    addTool("BitBtn1", QStringLiteral("+"), QStringLiteral("Добавить направление"),
            [this] { BitBtn1Click(); });
    addTool("BitBtn2", QStringLiteral("-"), QStringLiteral("Удалить последнее"),
            [this] { BitBtn2Click(); });
    bar->addSeparator();
    addTool("Button3", QStringLiteral("Изменить тип"), QString(), [this] { Button3Click(); });
    root->addWidget(bar);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->setSpacing(10);
    root->addLayout(body, 1);

    m_directionList = new QListWidget(this);
    m_directionList->setObjectName(QStringLiteral("ListBox2"));
    m_directionList->setFixedWidth(220);
    // Selecting a row makes it the edited direction; Refresh blocks this signal while it rebuilds
    // the list.
    connect(m_directionList, &QListWidget::currentRowChanged, this,
            [this](int row) { ListBox2Click(row); });
    body->addWidget(m_directionList);

    // Each control row takes its output and numbers from the table entry with the same index.
    for (std::size_t i = 0; i < m_outputs.size(); ++i) {
        const auto& fields = kOutputFields[i];
        m_outputs[i].output = fields.output;
        BuildOutputRow(m_outputs[i], fields.group, fields.colour, fields.checkBox, fields.second);
    }

    auto* slotColumn = new QVBoxLayout;
    slotColumn->setSpacing(6);
    body->addLayout(slotColumn, 1);
    m_lampRed = MakeLamp("LampRed", this);
    m_lampYellow = MakeLamp("LampYel", this);
    m_lampGreen = MakeLamp("LampGreen", this);
    m_waitLabel = new QLabel(QStringLiteral("ТВП - ЖДИТЕ"), this);
    m_waitLabel->setObjectName(QStringLiteral("LabelWait"));
    m_waitLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: #806000;"));
    // The yellow lamp and the wait label share one place; ShowSlotsOfType shows one of the two.
    auto* yellowSymbol = new QWidget(this);
    auto* yellowSymbolLayout = new QHBoxLayout(yellowSymbol);
    yellowSymbolLayout->setContentsMargins(0, 0, 0, 0);
    yellowSymbolLayout->addWidget(m_lampYellow);
    yellowSymbolLayout->addWidget(m_waitLabel);

    m_panelRed = BuildSlotPanel("PanelRed", QStringLiteral("Красный"), m_lampRed, {0, 1});
    m_panelYellow = BuildSlotPanel("PanelYel", QStringLiteral("Желтый"), yellowSymbol, {2, 3});
    m_panelGreen = BuildSlotPanel("PanelGreen", QStringLiteral("Зеленый"), m_lampGreen, {4, 5});
    // The lower signal panel has no lamp symbol.
    m_panelDown = BuildSlotPanel("PanelDown", QStringLiteral("Нижний сигнал трамвайного светофора"),
                                 nullptr, {6, 7});
    for (auto* panel : {m_panelRed, m_panelYellow, m_panelGreen, m_panelDown}) {
        // Hidden slots keep their place, so a slot never moves when the type changes.
        auto policy = panel->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        panel->setSizePolicy(policy);
        slotColumn->addWidget(panel);
    }
    slotColumn->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 8);
    buttons->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("Button2"));
    connect(save, &QPushButton::clicked, this, [this] { Button2Click(); });
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("Button1"));
    connect(close, &QPushButton::clicked, this, [this] { Button1Click(); });
    buttons->addWidget(save);
    buttons->addWidget(close);
    root->addLayout(buttons);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    root->addWidget(m_statusBar);
}

void TForm13::BuildOutputRow(OutputControls& controls, int groupField, int colourField,
                             int checkBox, bool second)
{
    // The group choices depend on the copy and are filled by BuildGroupChoices.
    controls.group = new QComboBox(this);
    controls.group->setObjectName(Numbered("ComboBox", groupField));
    controls.group->setMinimumWidth(70);
    controls.group->setMaxVisibleItems(20);
    controls.colour = new QComboBox(this);
    controls.colour->setObjectName(Numbered("ComboBox", colourField));
    controls.colour->addItems(kColourChoices);
    controls.controlOff = new QCheckBox(QStringLiteral("Выкл. контроль"), this);
    controls.controlOff->setObjectName(Numbered("CheckBox", checkBox));
    controls.second = second;
    controls.caption =
        new QLabel(second ? QStringLiteral("Выход 2") : QStringLiteral("Выход 1"), this);
    // Second outputs keep the fixed colour, and ShowOutputs never overwrites it.
    if (second) {
        controls.colour->setCurrentIndex(kFixedColourIndex);
        controls.colour->setEnabled(false);
    }
    // `activated` and `clicked` come from the user only: showing a stored value stores nothing.
    const auto& c = controls;
    connect(c.group, &QComboBox::activated, this,
            [this, &c](int index) { OutputGroupChange(c, index); });
    connect(c.colour, &QComboBox::activated, this,
            [this, &c](int index) { OutputColourChange(c, index); });
    connect(c.controlOff, &QCheckBox::clicked, this,
            [this, &c](bool checked) { ControlOffClick(c, checked); });
}

// The heading spans every column, the symbol covers column 0 of rows 2 and 3, output rows start at
// row 2, and column 5 takes the spare width.
QFrame* TForm13::BuildSlotPanel(const char* objectName, const QString& title, QWidget* symbol,
                                std::initializer_list<int> outputs)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QString::fromLatin1(objectName));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(10);
    grid->setColumnMinimumWidth(0, 120);
    grid->setColumnMinimumWidth(1, 60);
    grid->setColumnStretch(5, 1);
    auto* heading = new QLabel(title, panel);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    grid->addWidget(heading, 0, 0, 1, -1);
    grid->addWidget(new QLabel(QStringLiteral("Группа  -  Цвет"), panel), 1, 2, 1, 2);
    if (symbol)
        grid->addWidget(symbol, 2, 0, 2, 1, Qt::AlignCenter);
    int row = 2;
    for (int i : outputs) {
        // Adding the row's widgets to the panel's layout moves them under the panel.
        auto& c = m_outputs[static_cast<std::size_t>(i)];
        grid->addWidget(c.caption, row, 1);
        grid->addWidget(c.group, row, 2);
        grid->addWidget(c.colour, row, 3);
        grid->addWidget(c.controlOff, row, 4);
        ++row;
    }
    return panel;
}

// The chooser is a plain child placed by fixed geometry over the other controls, outside any
// layout, and stays hidden until a tool button opens it.
void TForm13::BuildTypeChooser()
{
    m_chooser = new QFrame(this);
    m_chooser->setObjectName(QStringLiteral("PanelPlus"));
    m_chooser->setFrameShape(QFrame::Box);
    m_chooser->setFrameShadow(QFrame::Raised);
    m_chooser->setLineWidth(2);
    m_chooser->setAutoFillBackground(true);
    m_chooser->setGeometry(250, 40, 240, 260);
    auto* layout = new QVBoxLayout(m_chooser);
    auto* header = new QLabel(QStringLiteral("Тип направления"), m_chooser);
    header->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(header);
    m_typeList = new QListWidget(m_chooser);
    m_typeList->setObjectName(QStringLiteral("ListBox1"));
    // Row t of the list is type code t, which Panel5Click relies on when it turns the row back
    // into a type.
    for (int t = 0; t < type::kCount; ++t)
        m_typeList->addItem(
            QString::fromStdString(DirectionTypeText(static_cast<std::uint8_t>(t))));
    m_typeList->setCurrentRow(0);
    // A double click accepts a type just as OK does.
    connect(m_typeList, &QListWidget::itemDoubleClicked, this, [this] { Panel5Click(); });
    layout->addWidget(m_typeList);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), m_chooser);
    ok->setObjectName(QStringLiteral("Panel5"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { Panel5Click(); });
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), m_chooser);
    cancel->setObjectName(QStringLiteral("Panel6"));
    connect(cancel, &QPushButton::clicked, this, [this] { Panel6Click(); });
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    m_chooser->hide();
}

void TForm13::OpenWindow()
{
    // Hiding the chooser drops a choice left open from an earlier opening.
    m_chooser->hide();
    TakeWorkingCopy();
    EditorWindow::OpenWindow();
}

void TForm13::ShowDirection(int direction)
{
    OpenKeepingEdits();
    // Refresh clamps the direction, so a number past the last direction selects the last one.
    ListBox2Click(direction);
}

void TForm13::WorkingCopyTaken()
{
    // The group choices are rebuilt before Refresh, because ShowOutputs picks them by index.
    m_unsaved = false;
    BuildGroupChoices();
    Refresh();
}

void TForm13::BuildGroupChoices()
{
    // "НЕТ" sits at index 0 and group g at index g, so a field's index is the group number passed
    // to AssignOutput; four groups give five items.
    QStringList choices{QStringLiteral("НЕТ")};
    const int groups = OutputGroupCount(copy());
    for (int g = 1; g <= groups; ++g)
        choices << QString::number(g);
    for (auto& c : m_outputs) {
        c.group->clear();
        c.group->addItems(choices);
    }
}

void TForm13::BitBtn1Click()
{
    m_chooserMode = ChooserMode::Add;
    // Adding always starts the chooser on the first type.
    m_typeList->setCurrentRow(0);
    m_chooser->show();
    m_chooser->raise();
    m_typeList->setFocus();
}

void TForm13::BitBtn2Click()
{
    // Comparing the count before and after marks an edit only if a direction was really removed.
    const auto before = copy()[project::kDirectionCount];
    RemoveLastDirection(copy());
    m_unsaved = m_unsaved || before != copy()[project::kDirectionCount];
    Refresh();
}

void TForm13::Button3Click()
{
    m_chooserMode = ChooserMode::Change;
    const int current = DirectionRecord(copy(), m_selected)[direction::kType];
    // A stored type beyond the list preselects the first row.
    m_typeList->setCurrentRow(current < type::kCount ? current : 0);
    m_chooser->show();
    m_chooser->raise();
    m_typeList->setFocus();
}

void TForm13::Panel5Click()
{
    // With no row chosen, the chooser just closes.
    const int row = m_typeList->currentRow();
    if (row >= 0) {
        const auto chosen = static_cast<std::uint8_t>(row);
        bool refused = false;
        if (m_chooserMode == ChooserMode::Add) {
            // Only the tram limit is reported; any other result that is not Added neither marks an
            // edit nor shows a notice.
            const auto result = AddDirection(copy(), chosen);
            refused = result == AddResult::TramLimit;
            m_unsaved = m_unsaved || result == AddResult::Added;
        } else {
            // A refused type change is reported with the same tram limit text.
            refused = !ChangeDirectionType(copy(), m_selected, chosen);
            m_unsaved = m_unsaved || !refused;
        }
        if (refused)
            ShowNotice(QString::fromUtf8(kTramLimitText));
        Refresh();
    }
    m_chooser->hide();
}

void TForm13::Panel6Click()
{
    m_chooser->hide();
}

void TForm13::ListBox2Click(int row)
{
    // A negative row means no selection, which leaves the edited direction unchanged.
    if (row < 0)
        return;
    m_selected = row;
    Refresh();
}

void TForm13::OutputGroupChange(const OutputControls& controls, int index)
{
    if (index >= 0) {
        // Only the group changes; the colour the output holds now is passed back unchanged.
        const auto present = ReadOutput(copy(), owner(), controls.output);
        ApplyOutputCheck(AssignOutput(context().document.store(), copy(), owner(), controls.output,
                                      static_cast<std::uint8_t>(index), present.colour));
    }
    // Refreshing even for a negative index puts the stored values back into the fields.
    Refresh();
}

void TForm13::OutputColourChange(const OutputControls& controls, int index)
{
    if (index >= 0) {
        // Only the colour changes; the group the output holds now is passed back unchanged.
        const auto present = ReadOutput(copy(), owner(), controls.output);
        ApplyOutputCheck(AssignOutput(context().document.store(), copy(), owner(), controls.output,
                                      present.group, static_cast<std::uint8_t>(index)));
    }
    Refresh();
}

void TForm13::ApplyOutputCheck(const OutputCheck& check)
{
    if (check.status)
        ShowNotice(QString::fromStdString(*check.status));
    // A status from the check is shown either way, but an assignment that ended in a conflict is
    // not counted as an edit.
    m_unsaved = m_unsaved || !check.conflict;
}

void TForm13::ControlOffClick(const OutputControls& controls, bool checked)
{
    // A control-off change always counts as an edit.
    SetControlOff(copy(), owner(), controls.output, checked);
    m_unsaved = true;
    Refresh();
}

void TForm13::Button2Click()
{
    // Nothing is stored when the copy no longer belongs to the current ring.
    if (CopyStillCurrent())
        StoreRegion();
}

void TForm13::RegionStored()
{
    // After storing, the copy matches what was saved.
    m_unsaved = false;
}

void TForm13::Button1Click()
{
    // Closing only hides the window; the next OpenWindow takes a new copy.
    hide();
}

void TForm13::Refresh()
{
    const auto& block = copy();
    const int count = DirectionCount(block);
    // Keeps the selection inside the list: with 3 directions, 5 becomes 2, and with none it
    // becomes 0.
    m_selected = std::clamp(m_selected, 0, std::max(count - 1, 0));
    {
        // Clearing and refilling the list would emit currentRowChanged and call ListBox2Click,
        // which calls Refresh again; the blocker stops that loop.
        const QSignalBlocker blocker(m_directionList);
        m_directionList->clear();
        for (int d = 0; d < count; ++d)
            m_directionList->addItem(QStringLiteral("%1. %2").arg(d + 1).arg(
                QString::fromStdString(DirectionLabel(block, d))));
        m_directionList->setCurrentRow(count > 0 ? m_selected : -1);
    }
    const auto selectedType = DirectionRecord(block, m_selected)[direction::kType];
    // The tram signal is read only for tram types; for other types it keeps its last value.
    if (IsTramType(selectedType))
        m_tramSignal = TramSignalOf(block, m_selected);
    ShowOutputs();
    ShowSlotsOfType(selectedType);
}

void TForm13::ShowOutputs()
{
    for (auto& c : m_outputs) {
        const auto state = ReadOutput(copy(), owner(), c.output);
        // A value outside the choices (fewer extension blocks than the project uses) shows blank.
        c.group->setCurrentIndex(state.group < c.group->count() ? state.group : -1);
        // Second outputs keep their fixed colour.
        if (!c.second)
            c.colour->setCurrentIndex(state.colour < c.colour->count() ? state.colour : -1);
        c.controlOff->setChecked(state.controlOff);
    }
}

void TForm13::ShowSlotsOfType(std::uint8_t selectedType)
{
    const bool tram = IsTramType(selectedType);
    const auto& typeSlots = SlotsOfType(selectedType);
    // A nonzero entry in outputs 0, 1 and 2 shows the red, yellow and green panels.
    m_panelRed->setVisible(typeSlots.outputs[0] != 0);
    m_panelYellow->setVisible(typeSlots.outputs[1] != 0);
    m_panelGreen->setVisible(typeSlots.outputs[2] != 0);
    m_panelDown->setVisible(typeSlots.lowerSignal);
    // Second outputs of the red, yellow and green signals show only for tram types.
    for (const auto& c : m_outputs) {
        // The lower signal's second output shows with its panel.
        if (!c.second || c.output == Output::Lower2)
            continue;
        for (QWidget* w : {static_cast<QWidget*>(c.group), static_cast<QWidget*>(c.colour),
                           static_cast<QWidget*>(c.controlOff), static_cast<QWidget*>(c.caption)})
            w->setVisible(tram);
    }
    // The waiting indicator takes the place of the yellow lamp in its panel.
    m_waitLabel->setVisible(typeSlots.waitingIndicator);
    m_lampYellow->setVisible(!typeSlots.waitingIndicator);
    // Tram types paint all three lamps white.
    PaintLamp(m_lampRed, tram ? "#ffffff" : "#e02020");
    PaintLamp(m_lampYellow, tram ? "#ffffff" : "#f2c200");
    PaintLamp(m_lampGreen, tram ? "#ffffff" : "#20a040");
}

void TForm13::ShowNotice(const QString& text)
{
    m_statusBar->showMessage(text);
}
