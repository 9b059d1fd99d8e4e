#pragma once

// lib
#include "common/AppContext.h"
#include "common/WindowList.h"

// Std
#include <memory>
#include <vector>

class EditorWindow;
class SchedulePreview;
class SafetyCheckWindow;
class TAboutBox;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm7;
class TForm8;
class TForm10;
class TForm12;
class TForm13;

// The windows of the configurator, created once at start-up in a fixed order and only shown
// and hidden afterwards.
class AppWindows final : public WindowList {
public:
    explicit AppWindows(AppContext& context);
    ~AppWindows() override;
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // The process-wide objects the windows were created with.
    [[nodiscard]] AppContext& context() const { return m_context; }
    [[nodiscard]] TForm1* main() const { return m_main.get(); }
    [[nodiscard]] TForm2* settings() const { return m_settings.get(); }
    [[nodiscard]] TForm3* dayPlans() const { return m_dayPlans.get(); }
    [[nodiscard]] TForm4* weekPlans() const { return m_weekPlans.get(); }
    [[nodiscard]] TForm5* yearPlan() const { return m_yearPlan.get(); }
    [[nodiscard]] SchedulePreview* schedule() const { return m_schedule.get(); }
    [[nodiscard]] TForm7* safety() const { return m_safety.get(); }
    [[nodiscard]] SafetyCheckWindow* safetyCheck() const { return m_safetyCheck.get(); }
    [[nodiscard]] TForm8* templates() const { return m_templates.get(); }
    [[nodiscard]] TForm12* console() const { return m_console.get(); }
    [[nodiscard]] TForm10* controller() const { return m_controller.get(); }
    [[nodiscard]] TForm13* directions() const { return m_directions.get(); }

    [[nodiscard]] EditorWindow* window(Window which) const override;
    [[nodiscard]] std::vector<EditorWindow*> editors() const override;

private:
    // A double click on a finding shows its place in the window that edits it.
    void ConnectFindingPlaces();

    AppContext& m_context;
    // Declared in creation order; destroyed in reverse.
    std::unique_ptr<TForm1> m_main;
    std::unique_ptr<TForm2> m_settings;
    std::unique_ptr<TForm3> m_dayPlans;
    std::unique_ptr<TForm4> m_weekPlans;
    std::unique_ptr<TForm5> m_yearPlan;
    std::unique_ptr<SchedulePreview> m_schedule; // opened from the three plan windows
    std::unique_ptr<TForm7> m_safety;
    std::unique_ptr<SafetyCheckWindow> m_safetyCheck;
    std::unique_ptr<TForm8> m_templates;
    std::unique_ptr<TAboutBox> m_about;
    std::unique_ptr<TForm12> m_console;
    std::unique_ptr<TForm10> m_controller;
    std::unique_ptr<TForm13> m_directions;
};
