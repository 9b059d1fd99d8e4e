/*
 * Edits, in a working copy of the project block, which directions are green in each template,
 * shown as a grid with one column per template and one row per direction. A click on a cell
 * toggles that state in the copy and redraws the column. Each cell is painted green or red, and a
 * hatch and tooltip mark a green direction that conflicts with another green direction of the same
 * template. Saving first checks the templates against the conflict flags and only then stores the
 * region. When the document asks for a refresh while the window is open, the copy is rebuilt on
 * the saved project and the grid is reloaded.
 */
#include "params/Fazas.h"

// lib
#include "model/ProjectDocument.h"
#include "params/DirectionGrid.h"
#include "params/ParameterGrid.h"
#include "params/TemplateCheckPrompt.h"
#include "params/TemplateStates.h"

// Qt
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QColor kGreen(0, 190, 0);
const QColor kRed(225, 0, 0);
// Column 0 holds the direction numbers, so grid column n stands for template n-1.
constexpr int kColumns = layout::kMaxTemplates + 1;
// Marks a green cell whose direction conflicts with another green direction of its template.
constexpr int kConflictMarkRole = Qt::UserRole + 1;

// Draws the conflict mark over the painted cell: a frame and a hatch, visible on green.
class ConflictMarkDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base paint comes first so the hatch and frame lie over the green fill; save and restore
    // keep the pen and brush from leaking into the cells painted after this one.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(kConflictMarkRole).toBool())
            return;
        painter->save();
        // Insets the mark by 2 px on each side, so a 40 by 30 cell gets a 36 by 26 frame inside
        // its bounds.
        const QRect inner = option.rect.adjusted(2, 2, -2, -2);
        painter->fillRect(inner, QBrush(Qt::black, Qt::BDiagPattern));
        painter->setPen(QPen(Qt::black, 2));
        painter->drawRect(inner);
        painter->restore();
    }
};

// Turns 0-based direction indexes into the 1-based numbers the grid shows, so partners {2, 5} read
// "3, 6" in the plural text. The singular text is chosen only for exactly one partner; the caller
// never passes an empty list.
QString ConflictHint(const std::vector<int>& partners)
{
    QStringList numbers;
    for (const int d : partners)
        numbers << QString::number(d + 1);
    const QString text = partners.size() == 1
                             ? QStringLiteral("Конфликт с зеленым направлением %1 этой фазы")
                             : QStringLiteral("Конфликт с зелеными направлениями %1 этой фазы");
    return text.arg(numbers.join(QStringLiteral(", ")));
}

} // namespace

// The grid starts with the header row alone; the direction rows come from Reload once a working
// copy is taken.
TForm8::TForm8(AppContext& context, QWidget* parent)
    : WorkingCopyWindow(context, QStringLiteral("Form8"), QStringLiteral("Шаблоны фаз"),
                        QStringLiteral("Сохранение: Шаблоны фаз"), CopyTemplateRegion, parent)
{
    resize(525, 455);

    m_grid = new ParameterGrid(QStringLiteral("StringGrid1"), this);
    // The delegate is parented to the grid, so it is deleted with it.
    m_grid->setItemDelegate(new ConflictMarkDelegate(m_grid));
    m_grid->SetGridSize(kColumns, 1);
    m_grid->setColumnWidth(0, 100);
    for (int n = 1; n < kColumns; ++n) {
        m_grid->setColumnWidth(n, 40);
        // The header row numbers the templates 1 to kMaxTemplates.
        m_grid->SetFixedText(n, 0, QString::number(n));
    }
    m_grid->SetFixedText(0, 0, QStringLiteral(" Напр / Фазы"));
    m_grid->SetEveryClickSelects(true);
    // Clicks reach StringGrid1SelectCell, which toggles the clicked cell.
    connect(m_grid, &ParameterGrid::CellSelected, this, &TForm8::StringGrid1SelectCell);
    // Saves made anywhere in the document reach FollowSavedProject.
    connect(&context.document, &ProjectDocument::refreshRequested, this,
            &TForm8::FollowSavedProject);

    auto* save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("Button2"));
    connect(save, &QPushButton::clicked, this, &TForm8::Button2Click);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("Button1"));
    connect(close, &QPushButton::clicked, this, &TForm8::Button1Click);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    m_status->addWidget(
        new QLabel(QStringLiteral("Выберите состояние направлений в фазах"), m_status));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_grid, 1);
    auto* buttonRow = new QWidget(this);
    buttonRow->setLayout(buttons);
    layout->addWidget(buttonRow);
    layout->addWidget(m_status);
}

void TForm8::OpenWindow()
{
    // The copy is taken before the window shows so the grid never displays a stale copy, and old
    // status messages are dropped.
    TakeWorkingCopy();
    m_status->clearMessage();
    EditorWindow::OpenWindow();
}

bool TForm8::HoldsUnsavedEdits() const
{
    // A hidden window never reports edits; otherwise the copy's template region is compared with
    // what the current ring holds.
    return isVisible() && RegionDiffersFromCurrentRing(copy());
}

void TForm8::ShowTemplateCell(int templateIndex, int direction)
{
    OpenKeepingEdits();
    // Both indexes shift by one past the header row and column: template 0, direction 2 becomes
    // column 1, row 3.
    m_grid->ShowCell(templateIndex + 1, direction + 1);
}

void TForm8::WorkingCopyTaken()
{
    Reload();
    // The current cell is reset after the reload, since the number of rows can change between
    // copies.
    m_grid->ResetCurrentCell();
}

void TForm8::RegionStored()
{
    m_status->clearMessage();
}

void TForm8::ShowNotice(const QString& text)
{
    m_status->showMessage(text);
}

void TForm8::FollowSavedProject()
{
    // The marks judge the templates by the conflict flags the ring holds now, whichever window
    // saved them, not by those of the time this window opened; the unsaved toggles stay.
    if (!isVisible() || !CopyBelongsToCurrentRing())
        return;
    // The saved project is copied, the working copy is laid over it, and the result becomes the
    // new copy.
    ProjectBlock saved = context().document.store().current().project;
    OverlayWorkingCopy(saved);
    copy() = saved;
    Reload();
}

void TForm8::Reload()
{
    // The count includes the header row, so directions occupy rows 1 to rows-1.
    const int rows = DirectionGridLines(copy());
    m_grid->SetGridSize(kColumns, rows);
    for (int r = 1; r < rows; ++r)
        m_grid->SetFixedText(0, r, QString::number(r));
    for (int r = 1; r < rows; ++r)
        for (int n = 1; n < kColumns; ++n)
            StringGrid1DrawCell(n, r);
}

void TForm8::StringGrid1DrawCell(int column, int row)
{
    const auto& block = copy();
    const int t = column - 1;
    const int d = row - 1;
    // A nonzero template state means green.
    m_grid->FillCell(column, row, TemplateState(block, t, d) != 0 ? kGreen : kRed);
    const auto partners = ConflictingGreenDirections(block, t, d);
    auto* cell = m_grid->Cell(column, row);
    // The mark and tooltip are written on every draw, so a cell whose conflict is gone loses its
    // old hatch and hint.
    cell->setData(kConflictMarkRole, !partners.empty());
    cell->setToolTip(partners.empty() ? QString() : ConflictHint(partners));
}

void TForm8::StringGrid1SelectCell(int column, int row)
{
    // Row maps to the direction and column to the template.
    ToggleTemplateState(copy(), column - 1, row - 1);
    // A toggle can add or remove conflict marks of the other directions of the template.
    for (int r = 1; r < m_grid->rowCount(); ++r)
        StringGrid1DrawCell(column, r);
}

void TForm8::Button2Click()
{
    // Storing ends in RegionStored, which clears the status bar.
    if (!CopyStillCurrent())
        return;
    // The check sees the templates of the working copy against the conflict flags last saved.
    if (!TemplatesAgreeWithConflicts(copy(), context().dialogs, this,
                                     QStringLiteral("Отменено!!!")))
        return;
    StoreRegion();
}

void TForm8::Button1Click()
{
    // Closing only hides; HoldsUnsavedEdits reports nothing while hidden, and the next OpenWindow
    // takes a new copy.
    hide();
}
