#pragma once

// GToolPanel: a small panel window with one switch per option of a tool,
// opened as a palette from the tool's button menu ("Open as Palette"). The
// switches form a radio group, laid out in rows of at most six; choosing
// one sets the tool's option and tells the listener. A tool has at most one
// panel open (GTool::openOptionsPanel).
//
// Main thread only.

#include "ui/shell/upanel.h"

class GTool;
class UValueContainer;
class URadioGroup;

class GToolPanel : public UPanel
{
public:
    DECLARE_CLASS_NAMES(GToolPanel, UPanel)

    // The most switches in a row.
    static constexpr std::int32_t kMaxColumns = 6;
    // The tags of the option values start here.
    static constexpr std::int32_t kFirstOptionTag = 1000;

    // Neither the tool nor the listener is counted: the tool closes its
    // panel before it goes.
    GToolPanel(GTool* tool, CmObject* listener);
    GToolPanel(const GToolPanel&) = delete;
    GToolPanel& operator=(const GToolPanel&) = delete;
    ~GToolPanel() override;
    CmObject* clone() const override { return nullptr; }

    // The switches again, from the tool's options.
    virtual void rebuild();
    // The group's value shows the tool's current option (else none).
    virtual void selectCurrentOption(bool select);
    virtual void buildSwitches();
    // A switch chose its option.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    URadioGroup* getGroup() const { return group; }
    // The rows and columns of a panel of count options.
    static void layout(std::int32_t count, std::int32_t& rows, std::int32_t& columns);

private:
    UValueContainer* values; // counted
    GTool* tool;             // not counted
    CmObject* listener;      // not counted
    URadioGroup* group = nullptr; // a sub-view
};
