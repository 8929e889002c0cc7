/*
 * Rejects "-" while arguments are parsed: CLI11 takes an empty result as acceptance, other text as
 * the error.
 */
#include "NamedFile.h"

CLI::Validator NamedFile() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        if (value != "-") return {};
        return "'-' (standard input or output) cannot be used here: archives, packages and projects need random "
               "access, so name a file";
      },
      "");
}
