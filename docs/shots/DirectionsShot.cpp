// lib
#include "app/AppWindows.h"
#include "docs/shots/Shot.h"
#include "params/DirectionLabel.h"
#include "params/Napr.h"

// Qt
#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>

namespace {

// Drives the directions window as a user would: a few directions of different types with their
// outputs, and the first left tram arrow selected.
QWidget* PrepareDirections(AppWindows& windows)
{
    auto* form = windows.directions();
    auto child = [form](const char* name) {
        return form->findChild<QWidget*>(QString::fromLatin1(name));
    };
    auto list = [&](const char* name) { return static_cast<QListWidget*>(child(name)); };
    auto click = [&](const char* name) { static_cast<QAbstractButton*>(child(name))->click(); };
    auto choose = [&](const char* name, int index) {
        auto* box = static_cast<QComboBox*>(child(name));
        box->setCurrentIndex(index);
        emit box->activated(index);
    };

    form->OpenWindow();
    namespace type = direction_type;
    for (auto t : {type::kPedestrian, type::kTurn, type::kTramLeft, type::kTramStraight}) {
        click("BitBtn1");
        list("ListBox1")->setCurrentRow(t);
        click("Panel5");
    }
    list("ListBox2")->setCurrentRow(2); // pedestrian: red and green on group 3
    choose("ComboBox1", 3);
    choose("ComboBox5", 3);
    list("ListBox2")->setCurrentRow(3); // turn arrow on group 4
    choose("ComboBox5", 4);
    list("ListBox2")->setCurrentRow(5); // straight tram arrow on group 5, yellow
    choose("ComboBox3", 5);
    list("ListBox2")->setCurrentRow(4); // left tram arrow: red outputs and the lower signal
    choose("ComboBox1", 5);
    choose("ComboBox11", 5);
    choose("ComboBox7", 6);
    choose("ComboBox9", 6);
    return form;
}

const ShotRegistration kDirections({"directions.png", PrepareDirections});

} // namespace
