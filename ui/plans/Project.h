#pragma once

// lib
#include "common/AppContext.h"
#include "common/EditorWindow.h"
#include "plans/ProjectSettings.h"

// Std
#include <array>
#include <string>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

// The project settings window "Проект": rings, extension blocks, description, the link to the
// controller with its test, journal sources, GPS offset and ring synchronisation.
class TForm2 : public EditorWindow {
    Q_OBJECT
public:
    explicit TForm2(AppContext& context, QWidget* parent = nullptr);

    // Fills the window from the link settings and the project, shows it and brings it to the front.
    void OpenWindow() override;
    // The window takes nothing over until "Сохранить": it holds edits while it shows other
    // entries than the model's.
    [[nodiscard]] bool HoldsUnsavedEdits() const override;

public: // handlers
    void Button1Click(); // "Сохранить"
    void Button2Click(); // "Закрыть"
    void ButtonTestLinkClick(); // "Проверить связь"
    void TrackBarRingsChange(int rings);
    void TrackBarGpsChange(int offset);
    void RadioButtonLinkClick(); // "USB" / "Ethernet"
    void MemoDescriptionChange();

private:
    QWidget* BuildGeneralTab();
    QWidget* BuildLinkTab();
    QWidget* BuildJournalTab();
    QWidget* BuildGpsTab();
    QWidget* BuildSyncTab();
    void Fill();
    // Shows, beside each COM name, the device it opens on this system.
    void ShowSerialDevices();
    [[nodiscard]] ProjectSettingsEntries Entries() const;
    [[nodiscard]] int ChosenComPort() const;
    // Sends "test 1" over the link chosen in the window; the caller restores the transport.
    void TestLink(bool ethernet);
    // "Значение некорректно!", followed by the refusal that names the field when there is one.
    void ShowInvalidValue(const std::string& refusal = {});

    AppContext& m_context;
    int m_shownComPort = 1; // the stored number, kept when it is none of COM1..COM9
    // What the fields read as Fill left them, and the ring they came from: any difference since
    // is the user's typing.
    ProjectSettingsEntries m_filled;
    int m_filledRing = 0;
    QTabWidget* m_pages = nullptr;
    QLabel* m_notice = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_testLink = nullptr;
    // Tab "Общие".
    QSlider* m_rings = nullptr;
    QLabel* m_ringsPanel = nullptr;
    QSpinBox* m_extensionBlocks = nullptr;
    QPlainTextEdit* m_description = nullptr;
    // Tab "Связь".
    QRadioButton* m_usb = nullptr;
    QRadioButton* m_ethernet = nullptr;
    QGroupBox* m_usbGroup = nullptr;
    QGroupBox* m_ethernetGroup = nullptr;
    QStackedWidget* m_linkGroups = nullptr;
    QButtonGroup* m_comPorts = nullptr;
    std::array<QLabel*, kComPorts> m_comDevices{};
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_timeout = nullptr;
    // Tab "Журнал".
    std::array<QCheckBox*, kJournalSources.size()> m_journal{};
    // Tab "GPS".
    QSlider* m_gps = nullptr;
    QLabel* m_gpsPanel = nullptr;
    // Tab "Синхронизация", in ring order.
    std::array<QGroupBox*, layout::kMaxRings> m_ringGroups{};
    std::array<QCheckBox*, layout::kMaxRings> m_syncOn{};
    std::array<QLineEdit*, layout::kMaxRings> m_shifts{};
};
