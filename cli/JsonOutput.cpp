/*
 * Writes one Json value as a single line on a stream.
 */
#include "cli/JsonOutput.h"

void PrintJson(QTextStream& out, const Json& value)
{
    out << QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace))
        << Qt::endl;
}
