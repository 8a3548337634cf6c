#pragma once

class SystemActions {
public:
    virtual ~SystemActions() = default;
    virtual bool moveToTrash(const char* path);
};
