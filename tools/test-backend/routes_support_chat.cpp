#include "test_backend.h"

// The installation's support chat pages: "chat.html" links to a second page
// of the same site (filling the page's top-left corner, for a test's
// click) and to pages of another site, "chat-help.html" links back.
namespace {
TestBackend::Reply supportChatPage(const char* html) {
    TestBackend::Reply reply;
    reply.body = QByteArray(html);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}
} // namespace

void registerSupportChatRoutes(TestBackend& backend) {
    backend.route("GET", QStringLiteral("chat.html"), [](const TestBackend::Request&) {
        return supportChatPage("<!DOCTYPE html><html><head><title>Support chat</title></head><body>"
                               "<p>How can we help?</p>"
                               "<a id=\"help\" href=\"chat-help.html\" style=\"position:fixed;left:0;top:0;width:120px;height:120px;display:block\">Help</a> "
                               "<a id=\"outside\" href=\"http://outside.invalid/page\">Outside</a> "
                               "<a id=\"newWindow\" target=\"_blank\" href=\"http://outside.invalid/new\">New</a>"
                               "</body></html>");
    });
    backend.route("GET", QStringLiteral("chat-help.html"), [](const TestBackend::Request&) {
        return supportChatPage("<!DOCTYPE html><html><head><title>Support help</title></head><body>"
                               "<a id=\"home\" href=\"chat.html\">Chat</a></body></html>");
    });
}
