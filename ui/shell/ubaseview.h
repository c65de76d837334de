#pragma once

// UBaseView: the view that makes up the content of a window, built from a
// template (the view builder makes one for every template once the shell
// is there, see ui/description/templateview.h). When it is the only view of
// its window it stands for that window: title, position, size, size
// limits, visibility and stored attributes pass through to the window. It
// can move out of the window it is in into a window of its own of a chosen
// kind ("windowized"), remembering the kind as "State" in its defaults
// group. Its controller (counted; never a view) gets the messages the view
// does not take, and with controller focus enabled a click in it makes the
// controller its window's focus controller (the innermost such base view on
// the click's path wins).
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/description/templateview.h"
#include "ui/graphics/ubrush.h"
#include "ui/values/uview.h"

#include <cstdint>

class IController;
class UScheme;
class UWindow;

class UBaseView : public UView, public TemplateView
{
public:
    DECLARE_CLASS_NAMES(UBaseView, UView)

    // Window kinds of setWindowized (and of "State").
    static constexpr std::int32_t kInHost = 0;
    static constexpr std::int32_t kDocumentWindow = 1;
    static constexpr std::int32_t kPanelWindow = 2;
    static constexpr std::int32_t kPopupWindow = 3;
    static constexpr std::int32_t kStoredState = 4;
    static constexpr std::int32_t kDialogWindow = 5;

    // Flags.
    static constexpr std::uint32_t kPositionSet = 0x1;
    static constexpr std::uint32_t kOwnBackground = 0x2;
    static constexpr std::uint32_t kControllerFocus = 0x4;

    // The tag of the context menu's "Always on Top", offered once the view
    // left its host by the stored kind.
    static constexpr std::int32_t kAlwaysOnTopTag = 111000;

    // Size limits 80, 20, 10000, 10000.
    UBaseView(const Rect& frame, std::uint32_t windowStyle, const char16_t* title);
    // A copy has the settings, the controller and the scheme, no sub-views.
    UBaseView(const UBaseView& other);
    ~UBaseView() override;
    CmObject* clone() const override { return new UBaseView(*this); }

    // ---- UView ----

    bool show() override;
    bool hide() override;
    UScheme* getScheme() override;
    UBrush* getStyle() override;
    // The own background, when one was set, is painted under the content.
    bool drawBackground(Rect& update) override;
    bool onMouseDown(Point& local) override;
    void setTitle(const char16_t* text) override;
    bool setSubViewFrame(UView* child, const Rect& rect, bool redraw) override;
    bool detached(UView* parent) override;
    bool attached(UView* parent) override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    std::int32_t receiveMessage(FMessage* message) override;

    // ---- TemplateView ----

    void setTemplateName(const char* text) override { name = text; }
    void setWindowStyle(std::uint32_t style) override { windowStyle = style; }
    void setSizeLimits(const Rect& limits) override;
    void enableControllerFocus() override { flags |= kControllerFocus; }
    void setScheme(UScheme* newScheme) override { scheme = newScheme; }
    void setBackgroundColor(const UBrush& brush) override;
    void setController(IController* newController) override;
    bool claimFocusController() override;

    // ---- Own ----

    // Closes the window it is in without asking.
    virtual void cancelWindow();
    virtual void setWindowTitle(const char16_t* text);

    IController* getController() const { return controller; }
    const Rect& getSizeLimits() const { return sizeLimits; }
    // Kept here and handed to the window it fills (and to the one
    // setWindowized makes) with the window's bounds.
    void setWindowRect(const Rect& rect);
    const Rect& getWindowRect() const { return windowRect; }
    // The flag word ("view-style") of the template named as this view in
    // the current description; 0 without one. Handed to the window when the
    // view is attached in one.
    [[nodiscard]] std::uint32_t getTemplateFlag() const;
    std::uint32_t getWindowStyle() const { return windowStyle; }
    std::int32_t getWindowState() const { return windowState; }
    std::uint32_t getFlags() const { return flags; }
    const FString& getDefaultsName() const { return defaultsName; }
    void setDefaultsName(const char* text) { defaultsName = text; }
    // "State" of the defaults group; state is written there when missing
    // or with overwrite. Without a defaults name nothing is read or
    // written and state is answered.
    std::int32_t getStoredState(std::int32_t state, bool overwrite);
    // Its window when it is that window's only view, else null.
    UWindow* getWindowIfFilled();
    void setPosition(const Point& point);
    void getPosition(Point& out);
    void setSize(const Point& size);
    void getSize(Point& out);
    void activateWindow();
    void suspendWindowLayout(bool on);
    const char* getWindowTitleText() const { return windowTitle.text8(); }
    const char* getNameText() const { return name.text8(); }

    // Moves the view out of the window it is in into a window of its own
    // of that kind (document window, panel, popup, dialog), or, with kInHost, out of
    // its own window (the caller puts it back into its host). kStoredState
    // takes the kind last stored (a document window at first). The new
    // window (borrowed: it holds itself once shown) or, for kInHost, the
    // window left; null when nothing was made. Only document windows and
    // panels may leave a window.
    UWindow* setWindowized(std::int32_t state, bool placeOnScreen, bool show, UWindow* parentWindow);

private:
    // The controller gets the message unless it is the window's own or
    // belongs to this view.
    [[nodiscard]] bool controllerIsOwn();
    UWindow* windowOf();
    void releaseFocusController();

    std::uint32_t windowStyle = 0;
    std::int32_t windowState = kInHost;
    // Set by windowizing with kStoredState: the context menu offers "Always
    // on Top" (a panel instead of a document window).
    bool offersAlwaysOnTop = false;
    FString defaultsName;
    FString windowTitle;
    IController* controller = nullptr;
    FString name;
    Rect windowRect;
    Rect sizeLimits{80, 20, 10000, 10000};
    UBrush background;
    std::uint32_t flags = 0;
    UScheme* scheme = nullptr; // not counted
};
