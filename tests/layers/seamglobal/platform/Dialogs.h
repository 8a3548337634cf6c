/*
 * Abstract seam for showing text: only a subclass that defines message() can be created.
 */
#pragma once

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void message(const char* text) = 0;
};
