#pragma once
#include "platform/SystemActions.h"

// A seam handed down: a reference kept from the constructor, a static function that is handed it.
class Trash {
public:
    explicit Trash(SystemActions& actions) : m_actions(actions) {}
    static bool usable(const SystemActions& actions);
    SystemActions& actions();

private:
    SystemActions& m_actions;
};
