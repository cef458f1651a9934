#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// The web view of the support chat, as the chat page drives it. The web
// engine lives in a module of its own (chat_web_module.cpp) that the till
// loads when the chat first opens: linked into the till, the engine's library
// would make an OpenGL context as the application starts, which on a machine
// without a graphics card loads the software renderer (tens of megabytes) for
// a page most cashiers never open. The module uses Qt alone; what it needs of
// the till comes in as hooks.
class ChatWebContent {
public:
    enum class Load { Started, Succeeded, Stopped, Failed };
    struct Hooks {
        // A link of another site, or a window the page asks for: handed to
        // the system browser.
        std::function<void(const QUrl&)> openOutside;
        // The page's loading: its step, and on a failure the engine's error
        // code and text.
        std::function<void(Load, int errorCode, const QString& error)> loading;
    };

    virtual ~ChatWebContent() = default;
    // The view, a child of the parent it was made with.
    virtual QWidget* widget() const = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void stop() = 0;
    // The view holds a page of the chat (its history has a current entry).
    virtual bool onAPage() const = 0;
    virtual bool canGoBack() const = 0;
    virtual void back() = 0;
    virtual QString title() const = 0;
    virtual QUrl url() const = 0;
    virtual void runJavaScript(const QString& script) = 0;
};

// The module's entry: a view under parent that shows only web pages of
// home's site, in a profile kept in memory only.
using CreateChatWebContent = ChatWebContent* (*)(QWidget* parent, const QUrl& home, ChatWebContent::Hooks hooks);
inline constexpr char kCreateChatWebContent[] = "createChatWebContent";
// The module's set-up before its first view (the OpenGL context the engine's
// views share), a void function of no arguments; createChatWebContent runs it
// too when it has not run.
inline constexpr char kPrepareChatWebContent[] = "prepareChatWebContent";
// The module's file name, without the platform's prefix and suffix.
inline constexpr char kChatWebModuleName[] = "till-chat-web";

// A web address the chat may show: valid, http or https, with a host.
inline bool isChatWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

// Two addresses of one site: scheme, host (any case) and port.
inline bool isSameChatSite(const QUrl& a, const QUrl& b) {
    const auto port = [](const QUrl& url) { return url.port(url.scheme() == QLatin1String("https") ? 443 : 80); };
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}
