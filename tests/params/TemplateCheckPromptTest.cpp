// lib
#include "params/TemplateCheckPrompt.h"
#include "params/TemplateCheck.h"
#include "support/ScriptedDialogs.h"

// Std
#include <memory>

using namespace layout;

// Checks that TemplatesAllowLoad lets a project through without any dialog while no conflict flag
// links two green directions. Once a flag links two directions that are green in the same
// template, it refuses the project and shows exactly one message box.
TEST(TemplatesAllowLoad, RefusesAConflictingProjectWithItsMessageBox)
{
    ScriptedDialogs dialogs;
    auto block = std::make_unique<ProjectBlock>();
    TemplateState(*block, 2, 0) = 1;
    TemplateState(*block, 2, 4) = 1;
    EXPECT_TRUE(TemplatesAllowLoad(*block, dialogs, nullptr));
    EXPECT_TRUE(dialogs.shown.empty());

    // Directions 4 and 0 are both green in template 2, so this single flag is enough to make the
    // project conflict.
    ConflictFlag(*block, 4, 0) = 1;
    EXPECT_FALSE(TemplatesAllowLoad(*block, dialogs, nullptr));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Отменено!"));
    EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(kTemplatesConflictText));
    // Nothing is loaded whatever the answer: one button.
    EXPECT_EQ(dialogs.shown[0].buttons, QMessageBox::Ok);
}
