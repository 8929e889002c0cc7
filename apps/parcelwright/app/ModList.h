#pragma once

// The list of installed mods: one instance from start-up to shutdown. No
// registered document type reads it.
class ModList {
 public:
  static void Create();
  static void Destroy();
  static ModList& Instance();

 private:
  ModList() = default;

  static ModList* s_instance;
};
