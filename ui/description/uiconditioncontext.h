#pragma once

// UIConditionContext: what decides the conditions of variant elements while
// a description is read or searched. The template builder implements it;
// without a context every variant's content counts.

class UIConditionContext
{
public:
    virtual ~UIConditionContext() = default;
    [[nodiscard]] virtual bool evaluateCondition(const char* condition) = 0;
};
