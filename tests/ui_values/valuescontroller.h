#pragma once

// ValuesController: a controller of the tests that answers its values by
// name from a map it owns (one reference each, released with it). A test
// fills `values` itself or in a subclass's constructor.

#include "ui/values/fcontroller.h"
#include "ui/values/uvalue.h"

#include <map>
#include <string>

class ValuesController : public FController
{
public:
    ~ValuesController() override
    {
        for (auto& [name, value] : values)
            value->release();
    }
    UValue* findValue(const char* name) override
    {
        auto found = values.find(name);
        return found == values.end() ? nullptr : found->second;
    }
    std::map<std::string, UValue*> values;
};
