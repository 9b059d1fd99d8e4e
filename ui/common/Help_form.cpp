/*
 * Builds the about box: a label with the program's description and version, and an OK button.
 */
#include "common/Help_form.h"

// lib
#include "Version.h"

// Qt
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent)
    : EditorWindow(QStringLiteral("AboutBox"), QStringLiteral("О программе"), parent)
{
    auto* layout = new QVBoxLayout(this);
    // The version from configvirm::kVersionText takes the place of %1, and QLabel shows the text
    // as rich text because it holds HTML tags.
    auto* text =
        new QLabel(QStringLiteral("<h3>Конфигуратор ВИРМ</h3>"
                                  "<p>Версия %1</p>"
                                  "<p>Проект перекрёстка для дорожного контроллера (ДК):<br>"
                                  "направления, фазы, программы, планы и обслуживание ДК.</p>")
                       .arg(QString::fromLatin1(configvirm::kVersionText)),
                   this);
    text->setObjectName(QStringLiteral("LabelAbout"));
    layout->addWidget(text);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtnOk"));
    // OK only hides the window, because it is created once and shown again later.
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}
