/*
 * Builds and owns every window of the configurator and answers which window belongs to a given
 * list entry. The constructor creates the windows on the shared context in member order. The
 * schedule preview is handed the three plan windows, so those must already exist when it is built.
 * Once all windows exist, the safety check's requests to show a finding are wired to the main
 * window and to the windows that edit that finding. The lookups only hand out the owned pointers.
 */
#include "app/AppWindows.h"

// lib
#include "common/Help_form.h"
#include "controller/Unit10.h"
#include "editor/Unit1.h"
#include "params/Fazas.h"
#include "params/Guard.h"
#include "params/Napr.h"
#include "plans/Dayplans.h"
#include "plans/Project.h"
#include "plans/SchedulePreview.h"
#include "plans/Weeksplans.h"
#include "plans/Year.h"
#include "safety/SafetyCheckWindow.h"
#include "service/Unit12.h"

// Members are initialised in declaration order, not in the order written here. m_schedule reads
// m_dayPlans, m_weekPlans and m_yearPlan, which are declared before it, so they are already built.
// The main window also receives this object, the about box receives nothing, and the others
// receive the context.
AppWindows::AppWindows(AppContext& context)
    : m_context(context),
      m_main(std::make_unique<TForm1>(context, *this)),
      m_settings(std::make_unique<TForm2>(context)),
      m_dayPlans(std::make_unique<TForm3>(context)),
      m_weekPlans(std::make_unique<TForm4>(context)),
      m_yearPlan(std::make_unique<TForm5>(context)),
      m_schedule(std::make_unique<SchedulePreview>(
          context,
          std::vector<PlanWindow*>{m_dayPlans.get(), m_weekPlans.get(), m_yearPlan.get()})),
      m_safety(std::make_unique<TForm7>(context)),
      m_safetyCheck(std::make_unique<SafetyCheckWindow>(context)),
      m_templates(std::make_unique<TForm8>(context)),
      m_about(std::make_unique<TAboutBox>()),
      m_console(std::make_unique<TForm12>(context)),
      m_controller(std::make_unique<TForm10>(context)),
      m_directions(std::make_unique<TForm13>(context))
{
    // Called last, because the lambdas capture raw pointers to the main, safety, template and
    // direction windows.
    ConnectFindingPlaces();
}

// Defined here, where the window types are complete, because unique_ptr needs their full
// definitions to delete them. Members are destroyed in reverse declaration order, so the main
// window goes last.
AppWindows::~AppWindows() = default;

void AppWindows::ConnectFindingPlaces()
{
    auto* check = m_safetyCheck.get();
    auto* main = m_main.get();
    QObject::connect(check, &SafetyCheckWindow::placeRequested, main, &TForm1::ShowPlace);
    // The parameter windows edit the current ring: the finding's ring is shown first.
    QObject::connect(check, &SafetyCheckWindow::conflictCellRequested, m_safety.get(),
                     [main, safety = m_safety.get()](int ring, int from, int to, bool times) {
                         main->ComboBox2Change(ring);
                         safety->ShowConflictCell(from, to, times);
                     });
    // Each connection's context object is the window the lambda acts on, so Qt drops the
    // connection if that window is destroyed.
    QObject::connect(check, &SafetyCheckWindow::templateCellRequested, m_templates.get(),
                     [main, templates = m_templates.get()](int ring, int index, int direction) {
                         main->ComboBox2Change(ring);
                         templates->ShowTemplateCell(index, direction);
                     });
    QObject::connect(check, &SafetyCheckWindow::directionRequested, m_directions.get(),
                     [main, directions = m_directions.get()](int ring, int direction) {
                         main->ComboBox2Change(ring);
                         directions->ShowDirection(direction);
                     });
}

// The main window and the schedule preview have no entry here. The return after the switch is
// reached only for a value outside the enumerators.
EditorWindow* AppWindows::window(Window which) const
{
    switch (which) {
    case Window::Settings:
        return m_settings.get();
    case Window::Directions:
        return m_directions.get();
    case Window::Safety:
        return m_safety.get();
    case Window::SafetyCheck:
        return m_safetyCheck.get();
    case Window::Templates:
        return m_templates.get();
    case Window::DayPlans:
        return m_dayPlans.get();
    case Window::WeekPlans:
        return m_weekPlans.get();
    case Window::YearPlan:
        return m_yearPlan.get();
    case Window::Controller:
        return m_controller.get();
    case Window::About:
        return m_about.get();
    case Window::Console:
        return m_console.get();
    }
    return nullptr;
}

// Nine windows, in the same order as window()'s cases. The main window, the schedule preview, the
// about box and the console are left out.
std::vector<EditorWindow*> AppWindows::editors() const
{
    return {m_settings.get(),    m_directions.get(), m_safety.get(),
            m_safetyCheck.get(), m_templates.get(),  m_dayPlans.get(),
            m_weekPlans.get(),   m_yearPlan.get(),   m_controller.get()};
}
