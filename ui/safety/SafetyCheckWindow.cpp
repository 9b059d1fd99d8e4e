/*
 * Runs the project verification and lists each finding in a read-only table. Ring, program, phase
 * and directions are shown 1-based, and blank where the finding has none. Refresh recomputes from
 * the document's store. The constructor hooks refresh requests, ring replacement and every
 * undo-stack index change, but reverifies only while the window is visible, and OpenWindow
 * refreshes before showing. m_findings keeps the table's row order, so a double-clicked row
 * indexes it directly and becomes one of the navigation signals.
 */
#include "safety/SafetyCheckWindow.h"

// lib
#include "model/ProjectDocument.h"
#include "params/DirectionRules.h"
#include "safety/Verifier.h"

// Qt
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// kColumns comes last, so it equals the count of columns, seven.
enum Column { kSeverity, kRing, kProgram, kPhase, kSecond, kDirections, kText, kColumns };

// A 0-based place as the user counts it; empty where the finding has none.
QString Number(int zeroBased)
{
    // Any negative value means the finding has none; 0 shows as "1".
    return zeroBased >= 0 ? QString::number(zeroBased + 1) : QString();
}

QString Directions(const Finding& finding)
{
    // With both directions set, stored 2 and 4 read "3 и 5"; otherwise the first is shown alone,
    // or blank.
    if (finding.secondDirection >= 0)
        return QStringLiteral("%1 и %2")
            .arg(finding.firstDirection + 1)
            .arg(finding.secondDirection + 1);
    return Number(finding.firstDirection);
}

QStringList Cells(const Finding& finding)
{
    // The list is created with kColumns empty strings, so each column can be assigned by index.
    QStringList cells(kColumns);
    cells[kSeverity] = finding.severity() == Severity::Error ? QStringLiteral("Ошибка")
                                                             : QStringLiteral("Предупреждение");
    cells[kRing] = Number(finding.ring);
    cells[kProgram] = Number(finding.program);
    cells[kPhase] = Number(finding.phase);
    // The second is shown as stored, not shifted to 1-based.
    cells[kSecond] = finding.second >= 0 ? QString::number(finding.second) : QString();
    cells[kDirections] = Directions(finding);
    cells[kText] = QString::fromStdString(FindingDescription(finding));
    return cells;
}

} // namespace

SafetyCheckWindow::SafetyCheckWindow(AppContext& context, QWidget* parent)
    : EditorWindow(QStringLiteral("SafetyCheck"), QStringLiteral("Проверка безопасности"), parent),
      m_context(context)
{
    BuildControls();
    // A hidden window is verified again when it is opened, not on every edit meanwhile.
    const auto refreshIfShown = [this] {
        if (isVisible())
            Refresh();
    };
    auto& document = m_context.document;
    connect(&document, &ProjectDocument::refreshRequested, this, refreshIfShown);
    connect(&document, &ProjectDocument::currentRingReplaced, this, refreshIfShown);
    // Every recorded edit, undo and redo, including those that announce nothing else.
    connect(&document.history(), &QUndoStack::indexChanged, this, refreshIfShown);
}

void SafetyCheckWindow::BuildControls()
{
    resize(900, 420);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("LabelSummary"));

    m_table = new QTableWidget(0, kColumns, this);
    m_table->setObjectName(QStringLiteral("StringGridFindings"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Уровень"), QStringLiteral("Кольцо"),
                                        QStringLiteral("Программа"), QStringLiteral("Фаза"),
                                        QStringLiteral("Секунда"), QStringLiteral("Направления"),
                                        QStringLiteral("Описание")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(kSeverity, 120);
    for (const int column : {kRing, kProgram, kPhase, kSecond})
        m_table->setColumnWidth(column, 75);
    m_table->setColumnWidth(kDirections, 95);
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { StringGridFindingsDblClick(row); });

    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("Button2"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
}

void SafetyCheckWindow::OpenWindow()
{
    Refresh();
    EditorWindow::OpenWindow();
}

void SafetyCheckWindow::Refresh()
{
    m_findings = VerifyProject(m_context.document.store());
    ShowFindings();
}

void SafetyCheckWindow::ShowFindings()
{
    // setRowCount drops surplus rows, and every cell then gets a fresh item that replaces whatever
    // was there.
    m_table->setRowCount(static_cast<int>(m_findings.size()));
    int errors = 0;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const auto& finding = m_findings[static_cast<std::size_t>(row)];
        const auto cells = Cells(finding);
        const bool error = finding.severity() == Severity::Error;
        errors += error ? 1 : 0;
        for (int column = 0; column < kColumns; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (error)
                item->setForeground(QColor(0xb0, 0, 0));
            m_table->setItem(row, column, item);
        }
    }
    // Every finding that is not an error counts as a warning.
    const auto warnings = static_cast<int>(m_findings.size()) - errors;
    m_summary->setText(
        m_findings.empty()
            ? QStringLiteral("Замечаний нет")
            : QStringLiteral("Ошибок: %1, предупреждений: %2").arg(errors).arg(warnings));
}

void SafetyCheckWindow::StringGridFindingsDblClick(int row)
{
    // A row outside the findings does nothing.
    if (row < 0 || row >= static_cast<int>(m_findings.size()))
        return;
    const auto& finding = m_findings[static_cast<std::size_t>(row)];
    // The outputs are wired in the directions window, even where a program shows the fault.
    switch (finding.kind) {
    case FindingKind::OutputTwice:
        // Prefers the first ring's direction and falls back to the second direction in otherRing.
        if (finding.firstDirection >= 0)
            emit directionRequested(finding.ring, finding.firstDirection);
        else if (finding.secondDirection >= 0)
            emit directionRequested(finding.otherRing, finding.secondDirection);
        return;
    case FindingKind::ConflictingOutputs:
    case FindingKind::DualIndication:
    case FindingKind::GroupBeyondHardware:
    case FindingKind::NoRedOutput:
        if (finding.firstDirection >= 0)
            emit directionRequested(finding.ring, finding.firstDirection);
        return;
    default:
        break;
    }
    // Any finding that names a program opens the diagram, passing a phase of -1 when it names
    // none.
    if (finding.program >= 0) {
        emit placeRequested(finding.ring, finding.program, finding.phase);
        return;
    }
    switch (finding.kind) {
    case FindingKind::OneSidedFlag:
    case FindingKind::TimeWithoutFlag:
        // The flag cell is asked for a one-sided flag, and the time cell for a time without its
        // flag.
        emit conflictCellRequested(finding.ring, finding.firstDirection, finding.secondDirection,
                                   finding.kind == FindingKind::TimeWithoutFlag);
        break;
    case FindingKind::TemplateByte:
        emit templateCellRequested(finding.ring, finding.templateIndex, finding.firstDirection);
        break;
    case FindingKind::SharedOutput:
        ShowOutputOwner(finding);
        break;
    default:
        break; // every other finding names a program
    }
}

void SafetyCheckWindow::ShowOutputOwner(const Finding& finding)
{
    // Asks for the first direction of the ring's block whose driven output has the finding's group
    // and colour. When no direction drives that output, nothing is emitted.
    const auto& block = m_context.document.store().projectBlockOfRing(finding.ring);
    for (const DrivenOutput& output : DrivenOutputs(block))
        if (output.group == finding.group && output.colour == finding.colour
            && output.direction >= 0) {
            emit directionRequested(finding.ring, output.direction);
            return;
        }
}
