/*
 * Edits the safety region of a working copy of the project block on four tabs: a matrix of
 * conflict flags, a matrix of conflict times, intergreen parameters and failure parameters. Flag
 * clicks and the tram check box write into the copy at once; the times, text fields, fill choice
 * and the ВПУ field are read from the widgets only when checking for unsaved edits or saving.
 * Reload redraws both matrices from the copy and refills every field, so it discards any typing
 * not yet taken over. Saving runs in a fixed order: template check, then Refusal over every value,
 * then taking the fields and times into the copy, then StoreRegion, whose completion reloads the
 * window.
 */
#include "params/Guard.h"

// lib
#include "common/Dialogs.h"
#include "params/ConflictMatrix.h"
#include "params/DirectionGrid.h"
#include "params/ParameterGrid.h"
#include "params/TemplateCheckPrompt.h"

// Qt
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QColor kFlagRed(225, 0, 0);
const QColor kDiagonalGrey(160, 160, 160);
constexpr int kHeaderWidth = 34;
constexpr int kCellWidth = 32;
// These indexes follow the order of the addTab calls in the constructor.
constexpr int kFlagsTab = 0;
constexpr int kTimesTab = 1;
constexpr int kIntergreenTab = 2;

// The texts before any project is shown, by the order of kSafetyTextFields.
const char* const kInitialTexts[] = {"2", "3", "2", "3", "5", "3600", "2", "3", "5", "1"};
// Keeps the initial texts in step with the field table: a field added without a text fails to
// compile.
static_assert(std::size(kInitialTexts) == kSafetyTextFields.size());

// Editor of the times grid: only digits and Backspace can be typed, and every edit reaches the
// cell at once, so that Save reads what the user sees.
class TimeCellDelegate final : public QStyledItemDelegate {
public:
    // The grid is kept so the editor can write into its model while typing.
    explicit TimeCellDelegate(QTableWidget* grid)
        : QStyledItemDelegate(grid),
          m_grid(grid)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        // Cells whose default editor is not a line edit get no editor at all.
        auto* editor =
            qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (!editor)
            return nullptr;
        // The pattern also accepts an empty text, so a time can be cleared, while signs, spaces
        // and separators are refused.
        const QRegularExpression digits(QStringLiteral("[0-9]*"));
        editor->setValidator(new QRegularExpressionValidator(digits, editor));
        connect(editor, &QLineEdit::textEdited, editor,
                [grid = m_grid, cell = QPersistentModelIndex(index)](const QString& text) {
                    if (cell.isValid())
                        grid->model()->setData(cell, text);
                });
        return editor;
    }

private:
    QTableWidget* m_grid;
};

// Every column gets the cell width; column 0 is widened later to kHeaderWidth.
ParameterGrid* MakeMatrixGrid(const char* objectName, QWidget* parent)
{
    auto* grid = new ParameterGrid(QString::fromLatin1(objectName), parent);
    grid->horizontalHeader()->setDefaultSectionSize(kCellWidth);
    return grid;
}

// A matrix tab: a line that says how to read the matrix above its grid.
QWidget* MatrixPage(ParameterGrid* grid, const QString& hint, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(hint, page);
    label->setWordWrap(true);
    layout->addWidget(label);
    grid->setParent(page);
    layout->addWidget(grid, 1);
    return page;
}

} // namespace

TForm7::TForm7(AppContext& context, QWidget* parent)
    : WorkingCopyWindow(context, QStringLiteral("Form7"), QStringLiteral("Параметры безопасности"),
                        QStringLiteral("Сохранение: Безопасность"), CopySafetyRegion, parent)
{
    setFixedSize(646, 552);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    m_flags = MakeMatrixGrid("StringGrid1", m_pages);
    m_flags->SetEveryClickSelects(true);
    connect(m_flags, &ParameterGrid::CellSelected, this, &TForm7::StringGrid1SelectCell);
    m_times = MakeMatrixGrid("StringGrid2", m_pages);
    // Only the times grid is edited in place; the flags grid toggles on selection instead.
    m_times->setItemDelegate(new TimeCellDelegate(m_times));
    m_times->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                             | QAbstractItemView::EditKeyPressed);
    for (auto* grid : {m_flags, m_times}) {
        // A 1 by 1 grid holds only the corner header until Reload sizes it from the copy.
        grid->SetGridSize(1, 1);
        grid->setColumnWidth(0, kHeaderWidth);
    }

    m_pages->addTab(
        MatrixPage(m_flags,
                   QStringLiteral("Строка: направление, у которого заканчивается зеленый; столбец: "
                                  "направление, у которого он начинается. Выбор клетки ставит или "
                                  "снимает флаг конфликта."),
                   m_pages),
        QStringLiteral("Флаги матрицы конфликтов"));
    m_pages->addTab(
        MatrixPage(
            m_times,
            QStringLiteral("Время, с, от конца зеленого направления строки до начала зеленого "
                           "направления столбца. Задается только для пар с флагом конфликта."),
            m_pages),
        QStringLiteral("Времена матрицы конфликтов"));
    m_pages->addTab(BuildIntergreenTab(), QStringLiteral("Время пром."));
    m_pages->addTab(BuildFailureTab(), QStringLiteral("Аварии"));
    // The first opening shows the parameters; later openings keep the tab last chosen.
    m_pages->setCurrentIndex(kIntergreenTab);

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("LabelRingNotice"));
    // The notice label, red, takes messages from ShowNotice and is cleared on opening and after
    // storing.
    m_notice->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_notice->setWordWrap(true);

    auto* save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("Button1"));
    connect(save, &QPushButton::clicked, this, &TForm7::Button1Click);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("Button2"));
    connect(close, &QPushButton::clicked, this, &TForm7::Button2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_notice, 1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
}

// The field is stored at the same index as its entry in kSafetyTextFields, which Fill and Entries
// rely on when they walk both arrays together.
QLineEdit* TForm7::AddTextField(int index, const QString& initialText, QWidget* parent)
{
    auto* field = new QLineEdit(initialText, parent);
    field->setObjectName(QString::fromLatin1(kSafetyTextFields[index].control));
    field->setFixedWidth(70);
    m_textFields[index] = field;
    return field;
}

QWidget* TForm7::BuildIntergreenTab()
{
    auto* page = new QWidget(m_pages);
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    // Puts a field's label at the given cell and its line edit in the next column.
    auto addRow = [&](int row, int column, int field) {
        grid->addWidget(new QLabel(QString::fromUtf8(kSafetyTextFields[field].label), page), row,
                        column);
        grid->addWidget(AddTextField(field, QString::fromUtf8(kInitialTexts[field]), page), row,
                        column + 1);
    };
    // Durations of the signal states on the left, what shapes the phases on the right.
    for (int field = 0; field < 6; ++field)
        addRow(field, 0, field);

    m_fill = new QComboBox(page);
    m_fill->setObjectName(QStringLiteral("ComboBox1"));
    m_fill->addItems({QStringLiteral("Красный"), QStringLiteral("Зеленый")});
    m_fill->setCurrentIndex(0);
    m_fill->setFixedWidth(120);
    grid->addWidget(new QLabel(QStringLiteral("Заполнение пром. тактов"), page), 0, 3);
    grid->addWidget(m_fill, 1, 3);

    grid->addWidget(new QLabel(QString::fromUtf8(kSafetyTextFields[6].label), page), 2, 3);
    grid->addWidget(AddTextField(6, QString::fromUtf8(kInitialTexts[6]), page), 3, 3);

    m_tramGreenOff = new QCheckBox(QStringLiteral("Отключить зеленый  пром. такт"), page);
    m_tramGreenOff->setObjectName(QStringLiteral("CheckBox1"));
    // Unlike the text fields, this check box writes into the copy as soon as it is clicked.
    connect(m_tramGreenOff, &QCheckBox::clicked, this, &TForm7::CheckBox1Click);
    auto* tramBox = new QVBoxLayout;
    tramBox->setSpacing(0);
    tramBox->addWidget(m_tramGreenOff);
    auto* tramLabel = new QLabel(QStringLiteral("трамвайного светофора"), page);
    tramLabel->setIndent(22);
    tramBox->addWidget(tramLabel);
    grid->addLayout(tramBox, 4, 3);

    m_vpuEnabled = new QCheckBox(page);
    m_vpuEnabled->setObjectName(QStringLiteral("CheckBox2"));
    connect(m_vpuEnabled, &QCheckBox::clicked, this, &TForm7::CheckBox2Click);
    m_vpuTime = new QLineEdit(QStringLiteral("5"), page);
    m_vpuTime->setObjectName(QStringLiteral("Edit11"));
    m_vpuTime->setFixedWidth(70);
    // The ВПУ time can be typed only while its check box is on; Fill sets both from the stored
    // entries.
    m_vpuTime->setEnabled(false);
    // textChanged also fires on setText, so Edit11Change runs when Fill or Edit11Exit rewrites the
    // field, not only on typing.
    connect(m_vpuTime, &QLineEdit::textChanged, this, &TForm7::Edit11Change);
    connect(m_vpuTime, &QLineEdit::editingFinished, this, &TForm7::Edit11Exit);
    grid->addWidget(new QLabel(QString::fromUtf8(kVpuTimeLabel), page), 5, 3);
    auto* vpuRow = new QHBoxLayout;
    vpuRow->addWidget(m_vpuEnabled);
    vpuRow->addWidget(m_vpuTime);
    vpuRow->addStretch();
    grid->addLayout(vpuRow, 6, 3);

    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(4, 1);
    // The stretch below row 6 keeps the rows packed at the top.
    grid->setRowStretch(7, 1);
    return page;
}

QWidget* TForm7::BuildFailureTab()
{
    auto* page = new QWidget(m_pages);
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    // Fields 7, 8 and 9 fill rows 0, 1 and 2.
    for (int field = 7; field < 10; ++field) {
        grid->addWidget(new QLabel(QString::fromUtf8(kSafetyTextFields[field].label), page),
                        field - 7, 0);
        grid->addWidget(AddTextField(field, QString::fromUtf8(kInitialTexts[field]), page),
                        field - 7, 1);
    }
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    return page;
}

void TForm7::OpenWindow()
{
    // A new copy is taken first so Reload inside it refills every widget before the window
    // appears.
    TakeWorkingCopy();
    m_notice->clear();
    EditorWindow::OpenWindow();
}

void TForm7::ShowConflictCell(int from, int to, bool times)
{
    OpenKeepingEdits();
    // The matrices read row as the direction whose green ends and column as the one whose green
    // starts, so from 0, to 3 shows column 4, row 1 after the header shift.
    m_pages->setCurrentIndex(times ? kTimesTab : kFlagsTab);
    (times ? m_times : m_flags)->ShowCell(to + 1, from + 1);
}

void TForm7::WorkingCopyTaken()
{
    Reload();
    // Both grids are resized by Reload, so their current cells are reset together.
    m_flags->ResetCurrentCell();
    m_times->ResetCurrentCell();
}

void TForm7::Reload()
{
    const auto& block = copy();
    // Both matrices are square, lines by lines, with the header row and column counted in.
    const int lines = DirectionGridLines(block);
    for (auto* grid : {m_flags, m_times}) {
        grid->SetGridSize(lines, lines);
        for (int n = 1; n < lines; ++n) {
            grid->SetFixedText(n, 0, QString::number(n));
            grid->SetFixedText(0, n, QString::number(n));
        }
    }
    for (int r = 1; r < lines; ++r)
        for (int n = 1; n < lines; ++n) {
            StringGrid1DrawCell(n, r);
            StringGrid2DrawCell(n, r);
        }
    // Every field is rewritten from the copy, dropping anything typed on the parameter tabs.
    Fill(SafetyFieldsOf(block));
}

void TForm7::StringGrid1DrawCell(int column, int row)
{
    // The row gives the first direction and the column the second, matching the argument order
    // (row-1, column-1).
    const bool flagged = ConflictFlag(copy(), row - 1, column - 1) != 0;
    // The diagonal is grey whatever its flag; an unflagged cell gets the default, invalid colour.
    m_flags->FillCell(column, row, column == row ? kDiagonalGrey : flagged ? kFlagRed : QColor());
}

void TForm7::StringGrid2DrawCell(int column, int row)
{
    const auto& block = copy();
    auto* cell = m_times->Cell(column, row);
    // The text is always rewritten from the copy, so times typed but not saved are lost on each
    // Reload.
    cell->setText(QString::fromStdString(ConflictTimeText(block, row - 1, column - 1)));
    m_times->FillCell(column, row, column == row ? kDiagonalGrey : QColor());
    // Only the diagonal and flagged cells can be selected, and only flagged ones hold a time.
    Qt::ItemFlags flags = Qt::NoItemFlags;
    // Off-diagonal cells that cannot hold a time keep no flags, so they can be neither selected
    // nor edited.
    if (column == row)
        flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    else if (ConflictTimeEditable(block, row - 1, column - 1))
        flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    cell->setFlags(flags);
}

void TForm7::Fill(const SafetyFieldEntries& entries)
{
    // Walks the same indexes as kSafetyTextFields, all of which AddTextField has filled.
    for (std::size_t i = 0; i < m_textFields.size(); ++i)
        m_textFields[i]->setText(QString::fromStdString(entries.texts[i]));
    m_fill->setCurrentIndex(entries.fillItem);
    m_tramGreenOff->setChecked(entries.tramGreenTaktOff);
    m_vpuEnabled->setChecked(entries.vpuEnabled);
    m_vpuTime->setText(QString::fromStdString(entries.vpuText));
    // The ВПУ field is editable only when its stored check box state is on.
    m_vpuTime->setEnabled(entries.vpuEnabled);
}

// Reads the widgets rather than the copy; it is the counterpart of Fill.
SafetyFieldEntries TForm7::Entries() const
{
    SafetyFieldEntries entries;
    for (std::size_t i = 0; i < m_textFields.size(); ++i)
        entries.texts[i] = m_textFields[i]->text().toStdString();
    entries.fillItem = m_fill->currentIndex();
    entries.tramGreenTaktOff = m_tramGreenOff->isChecked();
    entries.vpuEnabled = m_vpuEnabled->isChecked();
    entries.vpuText = m_vpuTime->text().toStdString();
    return entries;
}

void TForm7::StringGrid1SelectCell(int column, int row)
{
    // Row is the direction whose green ends, column the one whose green starts.
    ToggleConflictFlag(copy(), row - 1, column - 1);
    // Every selection reloads the window, which also drops unsaved typing on the other tabs.
    Reload();
}

void TForm7::CheckBox1Click(bool checked)
{
    SetTramGreenTaktOff(copy(), checked);
}

void TForm7::CheckBox2Click(bool checked)
{
    // Only enables the field; the check box state reaches the copy through Entries when saving.
    m_vpuTime->setEnabled(checked);
}

void TForm7::Edit11Change()
{
    const QString typed = m_vpuTime->text();
    // An empty field is only on its way to a number: Edit11Exit makes it 5.
    if (!typed.isEmpty() && !VpuTimeText(typed.toStdString()))
        ShowNotAWholeNumber(typed);
}

void TForm7::Edit11Exit()
{
    // The limits are checked when saving: checked after every keystroke they would refuse the
    // first digit of 17 and make most times impossible to type.
    if (const auto text = VpuTimeText(m_vpuTime->text().toStdString()))
        m_vpuTime->setText(QString::fromStdString(*text));
}

void TForm7::ShowNotAWholeNumber(const QString& text)
{
    // For a typed "1a" the message quotes «1a».
    ShowRefusal(QStringLiteral("«%1» не является допустимым целым числом").arg(text));
}

void TForm7::ShowRefusal(const QString& text)
{
    // Shown as a modal critical message through the application's dialog service.
    context().dialogs.message(this, QMessageBox::Critical, QStringLiteral("Ошибка"), text,
                              QMessageBox::Ok);
}

std::optional<std::string> TForm7::Refusal() const
{
    // The parameter fields are checked first, then every cell of the times grid in row order, so
    // the message names the first value found that cannot be stored.
    if (auto refusal = SafetyFieldsRefusal(Entries()))
        return refusal;
    // rowCount includes the header row, which the loops skip by starting at 1.
    const int lines = m_times->rowCount();
    for (int r = 1; r < lines; ++r)
        for (int n = 1; n < lines; ++n)
            if (auto refusal = ConflictTimeRefusal(copy(), r - 1, n - 1,
                                                   m_times->Cell(n, r)->text().toStdString()))
                return refusal;
    return std::nullopt;
}

bool TForm7::HoldsUnsavedEdits() const
{
    if (!isVisible())
        return false;
    if (Refusal())
        return true; // a value that cannot be stored is still an edit the user made
    // What "Сохранить" would store, compared with what the ring holds.
    ProjectBlock staged = copy();
    // Fields the copy cannot take count as an unsaved edit.
    if (!TakeOverSafetyFields(staged, Entries()))
        return true;
    TakeOverTimes(staged);
    return RegionDiffersFromCurrentRing(staged);
}

void TForm7::TakeOverTimes(ProjectBlock& block) const
{
    // Each cell's text, including the diagonal, is offered to the block with the row as the first
    // direction, the same order Refusal checks.
    const int lines = m_times->rowCount();
    for (int r = 1; r < lines; ++r)
        for (int n = 1; n < lines; ++n)
            TakeOverConflictTime(block, r - 1, n - 1, m_times->Cell(n, r)->text().toStdString());
}

void TForm7::Button1Click()
{
    if (!CopyStillCurrent())
        return;
    Edit11Exit(); // Save can come while the ВПУ field is still being edited
    // The templates of the working copy are those of the time the window was opened.
    if (!TemplatesAgreeWithConflicts(copy(), context().dialogs, this,
                                     QStringLiteral("Отменено!!!")))
        return;
    // Every value is checked before anything is taken over: all of them are stored, or none.
    if (const auto refusal = Refusal()) {
        ShowRefusal(QString::fromStdString(*refusal));
        return;
    }
    // If the fields cannot be taken over, StoreRegion is not reached.
    if (!TakeOverSafetyFields(copy(), Entries()))
        return;
    TakeOverTimes(copy());
    // The times follow the fields into the copy, and StoreRegion then writes the whole region.
    StoreRegion();
}

void TForm7::RegionStored()
{
    // Reloading shows the values in the form they were stored, replacing what was typed.
    Reload();
    m_notice->clear();
}

void TForm7::ShowNotice(const QString& text)
{
    // Notices go to the red label beside the buttons.
    m_notice->setText(text);
}

void TForm7::Button2Click()
{
    // Closing only hides; HoldsUnsavedEdits reports nothing while hidden.
    hide();
}
