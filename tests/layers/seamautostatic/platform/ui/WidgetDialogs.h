/*
 * Supplies message() for the Dialogs seam, reached through a base reference.
 */
#pragma once
#include "platform/Dialogs.h"

class WidgetDialogs : public Dialogs {
public:
    void message(const char* text) override;
};
