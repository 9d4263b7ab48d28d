#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

// Adding a named command as the command editor does: a name already in the table is refused with a
// message and nothing is stored. Returns true when the command was added.
bool addCommand(QWidget* parent, const QString& name, std::optional<int32_t> kind, const QString& path);
