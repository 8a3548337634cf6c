/*
 * Base class for trashing a file, with virtual calls a subclass can replace.
 */
#pragma once

class SystemActions {
public:
    enum Kind { None, Desktop };
    virtual ~SystemActions() = default;
    virtual bool moveToTrash(const char* path);
    virtual Kind kind() const;
};
