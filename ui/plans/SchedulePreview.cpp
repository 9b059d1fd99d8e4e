/*
 * Shows what runs on a chosen date for the current ring: ScheduleOfDay turns the date into a week,
 * weekday, week plan, day plan and time bands, shown as labels, a timeline and a table. It works
 * on a copy of the current project block onto which each plan window lays its unsaved edits, so
 * the view shows what would run if they were saved, and names those windows. It refreshes when
 * opened and on a date change, and while visible on plan edits, document refresh requests and ring
 * replacement. A plan window's "Расписание" opens it.
 */
#include "plans/SchedulePreview.h"

// lib
#include "model/ProjectDocument.h"
#include "plans/PlanWindow.h"
#include "plans/ScheduleTimeline.h"
#include "qt/CalendarDate.h"

// Qt
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

// Std
#include <memory>

namespace {

// Columns: from, to, what runs, day plan and slot; ShowBands sizes its text array with it.
constexpr int kBandColumns = 4;

// Index 0 is Sunday, matching weeks that start on Sunday; indexed by schedule.position.weekday.
const char* const kWeekdayNames[layout::kDaysPerWeek] = {
    "воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"};

QString PlanNumber(const std::optional<int>& plan, const QString& missing)
{
    // Plans count from 0 and show from 1, e.g. plan 0 reads "1"; no plan shows `missing`.
    return plan ? QString::number(*plan + 1) : missing;
}

QLabel* ValueLabel(const char* objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    // Selectable so shown values can be copied.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

SchedulePreview::SchedulePreview(AppContext& context, std::vector<PlanWindow*> planWindows,
                                 QWidget* parent)
    : EditorWindow(QStringLiteral("SchedulePreview"), QStringLiteral("Расписание"), parent),
      m_context(context),
      m_planWindows(std::move(planWindows))
{
    BuildControls();
    // A hidden view is brought up to date when it is opened, not on every edit meanwhile.
    const auto refreshIfShown = [this] {
        if (isVisible())
            Refresh();
    };
    // Each plan window opens this view on "Расписание" and refreshes it on edits.
    for (auto* window : m_planWindows) {
        connect(window, &PlanWindow::ScheduleRequested, this, &SchedulePreview::OpenWindow);
        connect(window, &PlanWindow::EditsChanged, this, refreshIfShown);
    }
    connect(&m_context.document, &ProjectDocument::refreshRequested, this, refreshIfShown);
    connect(&m_context.document, &ProjectDocument::currentRingReplaced, this, refreshIfShown);
}

void SchedulePreview::BuildControls()
{
    resize(760, 600);

    // Opens on today; the range bounds the dates that can be picked.
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("DateEdit1"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    m_date->setDateRange(QDate(1970, 1, 1), QDate(2099, 12, 31));
    connect(m_date, &QDateEdit::dateChanged, this, &SchedulePreview::DateEdit1Change);

    m_ring = ValueLabel("LabelRing", this);
    m_week = ValueLabel("LabelWeek", this);
    m_weekPlan = ValueLabel("LabelWeekPlan", this);
    m_weekday = ValueLabel("LabelWeekday", this);
    m_dayPlan = ValueLabel("LabelDayPlan", this);
    auto* chain = new QFormLayout;
    chain->addRow(QStringLiteral("Дата:"), m_date);
    chain->addRow(QStringLiteral("Кольцо:"), m_ring);
    chain->addRow(QStringLiteral("Неделя:"), m_week);
    chain->addRow(QStringLiteral("Недельный план:"), m_weekPlan);
    chain->addRow(QStringLiteral("День недели:"), m_weekday);
    chain->addRow(QStringLiteral("Суточный план:"), m_dayPlan);

    auto* rules = new QLabel(
        QStringLiteral("Недели начинаются с воскресенья; неделя 1 — та, в которой 1 января, "
                       "поэтому в году 53 или 54 недели. Время до начала первого слота дня "
                       "относится к последнему слоту предыдущего дня (заштрихованная полоса)."),
        this);
    rules->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addLayout(chain);
    top->addSpacing(16);
    top->addWidget(rules, 1, Qt::AlignTop);

    m_drafts = new QLabel(this);
    m_drafts->setObjectName(QStringLiteral("LabelDrafts"));
    m_drafts->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_drafts->setWordWrap(true);

    m_timeline = new ScheduleTimeline(this);

    m_table = new QTableWidget(0, kBandColumns, this);
    m_table->setObjectName(QStringLiteral("StringGridBands"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("С"), QStringLiteral("До"),
                                        QStringLiteral("Выполняется"),
                                        QStringLiteral("Суточный план, слот")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 90);
    m_table->setColumnWidth(1, 90);
    m_table->setColumnWidth(2, 140);

    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("Button1"));
    // Only hides: the view edits nothing, so there is nothing to save.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_drafts, 1);
    buttons->addWidget(close);

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(m_timeline);
    root->addWidget(m_table, 1);
    root->addLayout(buttons);
}

void SchedulePreview::OpenWindow()
{
    // Refreshed before showing, since a hidden view skips edits made meanwhile.
    Refresh();
    EditorWindow::OpenWindow();
}

void SchedulePreview::DateEdit1Change(const QDate&)
{
    Refresh();
}

void SchedulePreview::Refresh()
{
    const auto& store = m_context.document.store();
    // A copy, so overlaying unsaved edits leaves the stored block untouched.
    auto block = std::make_unique<ProjectBlock>(store.current().project);
    QStringList drafts;
    // Windows overlay in list order; each that had edits to write is named by its title.
    for (const auto* window : m_planWindows)
        if (window->OverlayUnsavedEdits(*block))
            drafts << window->windowTitle();
    m_drafts->setText(drafts.isEmpty() ? QString()
                                       : QStringLiteral("Показаны несохраненные изменения: %1")
                                             .arg(drafts.join(QStringLiteral(", "))));

    const auto schedule = ScheduleOfDay(*block, CalendarDate(m_date->date()));
    const int week = schedule.position.week;
    m_ring->setText(QString::number(store.currentRing() + 1));
    m_week->setText(QString::number(week));
    m_weekday->setText(QString::fromUtf8(kWeekdayNames[schedule.position.weekday]));
    // Without a week plan, the raw year plan entry is shown from 1, e.g. week 5 with entry 19
    // reads "записано 20".
    m_weekPlan->setText(PlanNumber(schedule.weekPlan,
                                   QStringLiteral("нет (в годовом плане для недели %1 записано %2)")
                                       .arg(week)
                                       .arg(YearPlanWeek(*block, week) + 1)));
    // A day plan is looked up only through a week plan; without one it reads "нет".
    m_dayPlan->setText(
        schedule.weekPlan ? PlanNumber(
            schedule.dayPlan,
            QStringLiteral("нет (в недельном плане %1 записано %2)")
                .arg(*schedule.weekPlan + 1)
                .arg(WeekPlanDay(*block, *schedule.weekPlan, schedule.position.weekday) + 1))
                          : QStringLiteral("нет"));
    // ShowBands reads the bands back from the timeline, so table and timeline show the same bands.
    m_timeline->SetBands(schedule.bands);
    ShowBands();
}

void SchedulePreview::ShowBands()
{
    const auto& bands = m_timeline->bands();
    m_table->setRowCount(static_cast<int>(bands.size()));
    for (int r = 0; r < static_cast<int>(bands.size()); ++r) {
        const auto& band = bands[r];
        QString slot =
            QStringLiteral("план %1, слот %2").arg(band.dayPlan + 1).arg(band.slot.index + 1);
        // A band continuing the previous day's last slot also names that slot's start time,
        // matching the hatched band described above.
        if (band.fromPreviousDay)
            slot += QStringLiteral(" предыдущего дня, с %1")
                        .arg(QString::fromStdString(TimeOfDayText(band.slot.start)));
        const QString texts[kBandColumns] = {QString::fromStdString(TimeOfDayText(band.from)),
                                             QString::fromStdString(TimeOfDayText(band.to)),
                                             SlotRunText(band.slot), slot};
        for (int column = 0; column < kBandColumns; ++column)
            m_table->setItem(r, column, new QTableWidgetItem(texts[column]));
    }
}
