// lib
#include "common/WorkingCopyNotice.h"
#include "params/DirectionLabel.h"
#include "params/Napr.h"
#include "support/AppFixture.h"

// Qt
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QStatusBar>

using namespace layout;

namespace {

// Drives the directions window TForm13. Every helper finds its widget by object name, so renaming
// a widget in the form breaks each test that uses that name.
class DirectionsWindowTest : public AppFixture {
protected:
    TForm13* form() { return windows->directions(); }
    QListWidget* directionList() { return find<QListWidget>(form(), "ListBox2"); }
    QComboBox* combo(const char* name) { return find<QComboBox>(form(), name); }
    QString status() { return find<QStatusBar>(form(), "StatusBar1")->currentMessage(); }
    // isVisibleTo checks visibility relative to the window itself, so the answer does not depend
    // on whether the window is on screen.
    bool shown(const char* name) { return find(form(), name)->isVisibleTo(form()); }

    // Picks an entry as the user does: the field shows it, then reports the choice.
    void choose(const char* name, int index)
    {
        auto* box = combo(name);
        // setCurrentIndex does not emit activated, because Qt emits that signal only for user
        // interaction. The signal is therefore emitted by hand here.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Opens the add panel with BitBtn1, picks the type by its row in ListBox1 (the row equals the
    // type code) and confirms with Panel5. An ASSERT failure here returns only from this helper,
    // not from the calling test.
    void addDirection(std::uint8_t type)
    {
        click(form(), "BitBtn1");
        ASSERT_TRUE(shown("PanelPlus"));
        find<QListWidget>(form(), "ListBox1")->setCurrentRow(type);
        click(form(), "Panel5");
        EXPECT_FALSE(shown("PanelPlus"));
    }

    // Uses the same type list as adding, but opened through Button3 and applied to the selected
    // direction. Unlike addDirection, it does not check that the panel closes.
    void changeType(std::uint8_t type)
    {
        click(form(), "Button3");
        find<QListWidget>(form(), "ListBox1")->setCurrentRow(type);
        click(form(), "Panel5");
    }

    // The list texts in order, each of the form "N. type".
    QStringList lines()
    {
        QStringList result;
        for (int i = 0; i < directionList()->count(); ++i)
            result << directionList()->item(i)->text();
        return result;
    }
};

} // namespace

TEST_F(DirectionsWindowTest, OpensOnTheCurrentRingWithGroupChoicesFromTheExtensionBlocks)
{
    // Before OpenWindow has run, the status bar shows "---".
    EXPECT_EQ(status(), QStringLiteral("---"));
    form()->OpenWindow();
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("1. транспорт"), QStringLiteral("2. транспорт")}));
    // Eight group numbers plus "НЕТ" at index 0 give 9 entries for the new project.
    EXPECT_EQ(combo("ComboBox1")->count(), 9);
    EXPECT_EQ(combo("ComboBox1")->itemText(0), QStringLiteral("НЕТ"));
    EXPECT_EQ(combo("ComboBox1")->currentText(), QStringLiteral("1"));
    EXPECT_EQ(combo("ComboBox4")->currentText(), QStringLiteral("Ж"));
    // The disabled colour field still shows its colour.
    EXPECT_FALSE(combo("ComboBox12")->isEnabled());
    EXPECT_EQ(combo("ComboBox12")->currentText(), QStringLiteral("З"));
    EXPECT_FALSE(shown("PanelDown"));
    EXPECT_FALSE(shown("ComboBox11"));
    EXPECT_FALSE(shown("LabelWait"));

    // With kExtensionBlocks set to 8, opening again offers "НЕТ" plus groups 1 to 72, which is 73
    // entries.
    store->current().project[project::kExtensionBlocks] = 8;
    form()->OpenWindow();
    EXPECT_EQ(combo("ComboBox9")->count(), 73);
    EXPECT_EQ(combo("ComboBox9")->itemText(72), QStringLiteral("72"));
}

TEST_F(DirectionsWindowTest, AddingAndChangingTypesFollowTheTramLimitAndShowTheSlotsOfTheType)
{
    form()->OpenWindow();
    addDirection(direction_type::kTramRight);
    EXPECT_EQ(lines().last(), QStringLiteral("3. трам-право (1)"));
    EXPECT_EQ(form()->selectedDirection(), 0) << "adding does not move the selection";

    directionList()->setCurrentRow(2);
    // Selecting the tram-right row shows the lower-signal panel and only green among the upper
    // lamps, matching its green-only slots.
    EXPECT_TRUE(shown("PanelDown"));
    EXPECT_FALSE(shown("PanelRed"));
    EXPECT_FALSE(shown("PanelYel"));
    EXPECT_TRUE(shown("ComboBox15"));

    changeType(direction_type::kTramLeft);
    EXPECT_EQ(lines().last(), QStringLiteral("3. трам-лево (1)"));
    EXPECT_TRUE(shown("PanelRed"));
    EXPECT_FALSE(shown("PanelGreen"));
    for (int i = 0; i < 3; ++i)
        addDirection(direction_type::kTramLeft);
    addDirection(direction_type::kTramLeft);
    EXPECT_EQ(status(), QStringLiteral("Превышено кол-во трамвайных светофоров"));
    EXPECT_EQ(directionList()->count(), 6);

    directionList()->setCurrentRow(0);
    // The first direction becomes a pedestrian one, which shows the waiting label and hides the
    // yellow lamp.
    changeType(direction_type::kPedestrian);
    EXPECT_EQ(lines().first(), QStringLiteral("1. пешеход"));
    EXPECT_TRUE(shown("LabelWait"));
    EXPECT_FALSE(shown("LampYel"));
    // Turning it into tram-left would make a fifth left arrow, so the type stays pedestrian.
    changeType(direction_type::kTramLeft);
    EXPECT_EQ(lines().first(), QStringLiteral("1. пешеход")) << "a fifth left arrow is refused";

    // Cancel leaves everything as it was.
    click(form(), "BitBtn1");
    // Panel6 cancels the add panel.
    click(form(), "Panel6");
    EXPECT_FALSE(shown("PanelPlus"));
    EXPECT_EQ(directionList()->count(), 6);
    EXPECT_EQ(store->current().project[project::kDirectionCount], 2)
        << "nothing reaches the store before Save";
}

TEST_F(DirectionsWindowTest, ARefusedOutputShowsTheConflictAndTheStoredValueAgain)
{
    form()->OpenWindow();
    // Index 2 of ComboBox1 is group 2 for direction 1's red. Direction 2 already holds that
    // output, so the choice is refused and the field goes back to the stored "1".
    choose("ComboBox1", 2); // red (2, "K") belongs to direction 2
    EXPECT_EQ(status(), QStringLiteral("Конфликт выходов!!! Кольцо=1. Направление=2: занимает "
                                       "выход группа 2, цвет красный"));
    EXPECT_EQ(combo("ComboBox1")->currentText(), QStringLiteral("1"));
    // Choosing the group the direction already holds is also reported, and the report names
    // direction 1 itself.
    choose("ComboBox1", 1); // its own present pair
    EXPECT_EQ(status(), QStringLiteral("Конфликт выходов!!! Кольцо=1. Направление=1: занимает "
                                       "выход группа 1, цвет красный"));

    // Group 5 is free, so it is taken and the status clears.
    choose("ComboBox1", 5);
    EXPECT_EQ(combo("ComboBox1")->currentText(), QStringLiteral("5"));
    EXPECT_EQ(status(), QString());
    // Index 0 ("НЕТ") leaves red unassigned. The colour then changes to index 2 and reaches the
    // working copy's kRed1 + kColour byte unchecked.
    choose("ComboBox1", 0);
    choose("ComboBox2", 2); // an unassigned output changes colour without a check
    EXPECT_EQ(combo("ComboBox2")->currentText(), QStringLiteral("З"));
    EXPECT_EQ(DirectionRecord(form()->workingCopy(), 0)[direction::kRed1 + direction::kColour], 2);
}

TEST_F(DirectionsWindowTest, TramArrowsOfOneSignalShareTheLowerSignalFields)
{
    form()->OpenWindow();
    // Rows 2 to 5 become left, straight, left, straight. The second arrow of each kind is expected
    // on lower-signal record 1 and the first of each kind on record 0.
    for (auto t : {direction_type::kTramLeft, direction_type::kTramStraight,
                   direction_type::kTramLeft, direction_type::kTramStraight})
        addDirection(t);
    directionList()->setCurrentRow(4); // the second left arrow
    choose("ComboBox9", 7);
    find<QCheckBox>(form(), "CheckBox5")->click();
    // ComboBox9 and CheckBox5 write the Output2 group and control-off bytes of that record in the
    // working copy.
    EXPECT_EQ(TramLowerSignalRecord(form()->workingCopy(), 1)[tramlow::kOutput2Group], 7);
    EXPECT_EQ(TramLowerSignalRecord(form()->workingCopy(), 1)[tramlow::kOutput2ControlOff], 1);

    directionList()->setCurrentRow(5); // the second straight arrow
    EXPECT_EQ(combo("ComboBox9")->currentText(), QStringLiteral("7"));
    EXPECT_TRUE(find<QCheckBox>(form(), "CheckBox5")->isChecked());
    directionList()->setCurrentRow(3); // the first straight arrow
    EXPECT_EQ(combo("ComboBox9")->currentText(), QStringLiteral("НЕТ"));
    EXPECT_FALSE(find<QCheckBox>(form(), "CheckBox5")->isChecked());
}

TEST_F(DirectionsWindowTest, SaveWritesTheDirectionsAndCloseDiscardsUnsavedEdits)
{
    form()->OpenWindow();
    // Saving directions must leave template 1's state for direction 0 unchanged.
    const auto templatesBefore = TemplateState(store->current().project, 0, 1);
    addDirection(direction_type::kReverse);
    // Button2 writes the working copy into the store and marks it modified.
    click(form(), "Button2");
    EXPECT_TRUE(store->modified());
    EXPECT_EQ(store->current().project[project::kDirectionCount], 3);
    EXPECT_EQ(DirectionRecord(store->current().project, 2)[direction::kType],
              direction_type::kReverse);
    EXPECT_EQ(TemplateState(store->current().project, 0, 1), templatesBefore);

    // BitBtn2 removes a direction and CheckBox1 is toggled, but Button1 closes without saving.
    // Reopening therefore shows the three saved directions and the box unchecked.
    click(form(), "BitBtn2");
    find<QCheckBox>(form(), "CheckBox1")->click();
    click(form(), "Button1");
    EXPECT_TRUE(form()->isHidden());
    form()->OpenWindow();
    EXPECT_EQ(directionList()->count(), 3);
    EXPECT_FALSE(find<QCheckBox>(form(), "CheckBox1")->isChecked());
}

TEST_F(DirectionsWindowTest, AnotherRingWhileOpenReloadsAndNeverSavesIntoTheWrongRing)
{
    store->setRingCount(2);
    // Refreshing the main window lets its ring list offer the second ring.
    windows->main()->RefreshMainWindow();
    form()->OpenWindow();
    addDirection(direction_type::kTransport);

    // Switching to ring 2 while the window is open reloads it from that ring, drops the added
    // direction and shows the replaced-copy notice.
    find<QComboBox>(windows->main(), "ComboBox2")->activated(1);
    EXPECT_EQ(status(), WorkingCopyReplacedNotice(store->currentRing()));
    EXPECT_EQ(directionList()->count(), 2);
    EXPECT_EQ(combo("ComboBox1")->currentText(), QStringLiteral("НЕТ")) << "ring 2 has no outputs";

    // The save goes to ring 2 only. Ring 1 (slot 0) also keeps its two directions, so the unsaved
    // addition reaches neither ring.
    click(form(), "Button2");
    EXPECT_EQ(store->current().project[project::kDirectionCount], 2);
    EXPECT_EQ(store->slot(0).project[project::kDirectionCount], 2);
}

TEST_F(DirectionsWindowTest, ASaveFromACopyOfAReplacedRingImageStoresNothingAndSaysSo)
{
    form()->OpenWindow();
    // BitBtn2 removes a direction from the copy, leaving one.
    click(form(), "BitBtn2");
    ASSERT_EQ(directionList()->count(), 1);
    store->SelectRing(0, true); // the ring image is replaced without a word to the window

    // Save finds that its copy came from the ring image that was since replaced. It shows the
    // notice, stores nothing, records no history entry and takes a fresh copy.
    click(form(), "Button2");
    EXPECT_EQ(status(), WorkingCopyReplacedNotice(0));
    EXPECT_EQ(store->current().project[project::kDirectionCount], 2);
    EXPECT_EQ(document->history().count(), 0);
    EXPECT_EQ(directionList()->count(), 2) << "the copy was taken again";
}
