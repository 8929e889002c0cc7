/*
 * Builds a usage error's text from CLI11's own formatter, with a plain line as fallback.
 */
#include "UsageText.h"

#include <memory>

std::string UsageText(const CLI::App& app) {
  std::string name = app.get_name();
  // Ancestors are put in front: "build" becomes "parcelwright-cli build".
  for (const CLI::App* parent = app.get_parent(); parent != nullptr; parent = parent->get_parent())
    name = parent->get_name() + " " + name;
  const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(app.get_formatter());
  const std::string usage = formatter ? formatter->make_usage(&app, name) : "Usage: " + name + "\n";
  return usage + "run with --help for more\n";
}
