#pragma once

// IPort: a port as components outside the object model see it (PPort offers
// it through a face object, pport.h).

#include "base/funknown.h"

class IStringResult;

class IPort : public FUnknown
{
public:
    // The port ID into the result; false for none or when there is no ID.
    virtual bool getID(IStringResult* result) = 0;
    // Both present and equal ignoring case.
    virtual bool isType(const char* type) = 0;
    virtual bool isSubType(const char* subType) = 0;
    // True for a port that gives events out of its device.
    virtual bool isSourcePort() = 0;
    virtual const char16_t* getName() = 0;
    // The ID of the owning device node; null without one.
    virtual const char* getDeviceName() = 0;
    // The user name when not empty, else the name.
    virtual const char16_t* getDisplayName() = 0;
    virtual bool setUserName(const char16_t* name) = 0;
    virtual bool isVisible() = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isConnected() = 0;

    static constexpr FUID iid{0x6A0C2E5F, 0xDE7340C3, 0x86AA5B88, 0x1C425098};
};
