#pragma once

// lib
#include "common/AppContext.h"
#include "common/EditorWindow.h"

// Std
#include <vector>

class PlanWindow;
class QDate;
class QDateEdit;
class QLabel;
class QTableWidget;
class ScheduleTimeline;

// "Расписание": what the current ring runs on a chosen date, from the stored plans, or from the
// plan windows' working copies while they hold unsaved edits (the view says which).
class SchedulePreview : public EditorWindow {
    Q_OBJECT
public:
    // The plan windows whose unsaved edits the view shows and from which it is opened.
    SchedulePreview(AppContext& context, std::vector<PlanWindow*> planWindows,
                    QWidget* parent = nullptr);

    // Shows the chosen date (today when first opened) and brings the window to the front.
    void OpenWindow() override;

    [[nodiscard]] ScheduleTimeline* timeline() const { return m_timeline; }

public: // handlers
    void DateEdit1Change(const QDate& date);
    void Refresh();

private:
    void BuildControls();
    void ShowBands();

    AppContext& m_context;
    std::vector<PlanWindow*> m_planWindows;
    QDateEdit* m_date = nullptr;
    QLabel* m_ring = nullptr;
    QLabel* m_week = nullptr;
    QLabel* m_weekPlan = nullptr;
    QLabel* m_weekday = nullptr;
    QLabel* m_dayPlan = nullptr;
    QLabel* m_drafts = nullptr;
    ScheduleTimeline* m_timeline = nullptr;
    QTableWidget* m_table = nullptr;
};
