#pragma once

// Qt
#include <QString>
#include <QTextStream>

// JSON
#include <nlohmann/json.hpp>

// JSON whose objects keep their keys in insertion order: every output prints its keys in the
// documented order.
using Json = nlohmann::ordered_json;

// A QString goes into JSON as UTF-8 and comes out of it as the same QString.
template <>
struct nlohmann::adl_serializer<QString> {
    template <typename BasicJson>
    static void to_json(BasicJson& json, const QString& text)
    {
        json = text.toStdString();
    }
    template <typename BasicJson>
    static void from_json(const BasicJson& json, QString& text)
    {
        text = QString::fromStdString(json.template get<std::string>());
    }
};

// Prints value as one line of JSON without spaces: texts in UTF-8, every quote, backslash and
// control character escaped, bytes that are not UTF-8 replaced rather than aborting the output.
void PrintJson(QTextStream& out, const Json& value);
