#include "home_fixture.h"

#include "modules/home/screens/chat/chat_screen_web_view.h"
#include "modules/home/screens/chat/chat_web_content.h"
#include "platform/loaded_libraries.h"

#include <QTcpServer>

namespace {

class ChatPageTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        window.resize(400, 800);
        window.show();
        common->urlLauncher = [this](const QUrl& url) {
            launched << url.toString();
            return true;
        };
    }
    ChatScreenWebView* openChat() {
        AlertFrame frame;
        frame.width = window.width() - 10;
        frame.height = window.height() - 20;
        alert(new ChatScreenWebView(), frame);
        QWidget* top = dialog();
        return top ? top->findChild<ChatScreenWebView*>() : nullptr;
    }
    static bool waitForState(ChatScreenWebView* chat, ChatScreenWebView::State state) {
        return waitUntil([&] { return chat->state() == state; });
    }
    static bool waitForTitle(ChatScreenWebView* chat, const QString& title) {
        return waitUntil([&] { return chat->state() == ChatScreenWebView::State::Shown &&
                                      chat->webView()->title() == title; });
    }
    static void click(ChatScreenWebView* chat, const char* id) {
        chat->webView()->runJavaScript(
            QStringLiteral("document.getElementById('%1').click()").arg(QString::fromLatin1(id)));
    }
    QStringList launched;
};

// The chat's own pages open inside the dialog; the app bar's back steps back
// through them and closes the dialog from the first.
TEST_F(ChatPageTest, TheChatLoadsItsOwnPagesAndBackStepsOutOfThem) {
    ChatScreenWebView* chat = openChat();
    ASSERT_TRUE(chat);
    EXPECT_TRUE(shown(chat, QStringLiteral("chatLoading")) || chat->state() != ChatScreenWebView::State::Loading);
    ASSERT_TRUE(waitForTitle(chat, QStringLiteral("Support chat")));
    EXPECT_FALSE(shown(chat, QStringLiteral("chatLoading")));
    EXPECT_FALSE(shown(chat, QStringLiteral("chatFailure")));
    EXPECT_TRUE(shown(chat, QStringLiteral("chatWebView")));
    saveGallery(QStringLiteral("chat_page_en"));

    // A cashier's click: the browser lets back skip pages left without one.
    QWidget* surface = chat->webView()->widget()->focusProxy();
    ASSERT_TRUE(surface);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_TRUE(waitForTitle(chat, QStringLiteral("Support help")));

    tapWidget(shown(chat, QStringLiteral("chatBack")));
    ASSERT_TRUE(waitForTitle(chat, QStringLiteral("Support chat")));
    EXPECT_TRUE(dialog());

    tapWidget(shown(chat, QStringLiteral("chatBack")));
    EXPECT_TRUE(waitUntil([&] { return dialog() == nullptr; }));
    EXPECT_TRUE(launched.isEmpty());
}

// Links to other sites, in the page or in a new window, go to the system
// browser; the chat stays on its page.
TEST_F(ChatPageTest, LinksToOtherSitesOpenInTheSystemBrowser) {
    ChatScreenWebView* chat = openChat();
    ASSERT_TRUE(chat);
    ASSERT_TRUE(waitForTitle(chat, QStringLiteral("Support chat")));

    click(chat, "outside");
    ASSERT_TRUE(waitUntil([&] { return launched.contains(QStringLiteral("http://outside.invalid/page")); }));
    click(chat, "newWindow");
    ASSERT_TRUE(waitUntil([&] { return launched.contains(QStringLiteral("http://outside.invalid/new")); }));
    EXPECT_EQ(chat->webView()->url().path(), QStringLiteral("/chat.html"));
    EXPECT_EQ(chat->state(), ChatScreenWebView::State::Shown);
}

// An address that is not a web page is never loaded; one that does not
// answer shows the same error state, in the cashier's language.
TEST_F(ChatPageTest, ARefusedOrDeadAddressShowsTheErrorState) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString deadAddress = QStringLiteral("http://127.0.0.1:%1/chat.html").arg(closed.serverPort());
    closed.close();

    struct Case {
        QString address;
        bool loads;
    };
    const Case cases[] = {
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QString(), false},
        {QStringLiteral("http:///chat.html"), false},
        {deadAddress, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        InstallationSettings::instance().supportChatUrl = c.address;
        ChatScreenWebView* chat = openChat();
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->webView() != nullptr, c.loads);
        ASSERT_TRUE(waitForState(chat, ChatScreenWebView::State::Failed));
        EXPECT_TRUE(shown(chat, QStringLiteral("chatFailure")));
        EXPECT_FALSE(shown(chat, QStringLiteral("chatWebView")));
        EXPECT_TRUE(texts(chat).contains(QStringLiteral("The support chat could not be opened")));
        tapWidget(shown(chat, QStringLiteral("chatBack")));
        EXPECT_TRUE(waitUntil([&] { return dialog() == nullptr; }));
    }

    useLanguage("ar_SA");
    InstallationSettings::instance().supportChatUrl = QStringLiteral("file:///etc/passwd");
    ChatScreenWebView* chat = openChat();
    ASSERT_TRUE(chat);
    EXPECT_TRUE(texts(chat).contains(QStringLiteral("تعذّر فتح محادثة الدعم")));
    EXPECT_TRUE(launched.isEmpty());
}

// A process of its own (see CMakeLists.txt): the web engine's library is not
// in the till until the chat first opens, and then the chat shows its page.
class ChatLoadTest : public ChatPageTest {};

TEST_F(ChatLoadTest, TheWebEngineIsLoadedWhenTheChatFirstOpens) {
    const std::optional<bool> before = isLibraryLoaded(u"libQt6WebEngineCore");
    if (!before) GTEST_SKIP() << "this platform does not tell which libraries are loaded";
    EXPECT_FALSE(*before);
    ChatScreenWebView* chat = openChat();
    ASSERT_TRUE(chat);
    ASSERT_TRUE(waitForTitle(chat, QStringLiteral("Support chat")));
    EXPECT_TRUE(shown(chat, QStringLiteral("chatWebView")));
    EXPECT_EQ(isLibraryLoaded(u"libQt6WebEngineCore"), true);
}

} // namespace
