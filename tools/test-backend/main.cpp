/*
 * Sets up the backend double from the command line and runs it until the event loop ends. The
 * steps go in order: load the data, attach the state folder if one is given, start listening, add
 * the optional catalogue routes or goods, then print the ports. A step that fails writes its
 * reason to stderr and ends the process with code 1 before any port is printed.
 */
#include "large_catalogue.h"
#include "test_backend.h"
#include "vat_on_top_goods.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

// Standalone backend double: prints "http <port>" and "ws <port>" once it listens.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({{"p", "port"}, "HTTP port (0 picks a free one).", "port", "0"});
    parser.addOption({"ws-port", "WebSocket port (0 picks a free one).", "port", "0"});
    parser.addOption({{"d", "data"}, "Folder of demo data files.", "dir", QStringLiteral(TEST_BACKEND_DATA_DIR)});
    parser.addOption({"state",
                      "Folder the backend keeps its state in, read back when it starts again (none: the state "
                      "lives as long as the process).",
                      "dir"});
    parser.addOption({"catalogue-items",
                      "Serve each demo business's branch a catalogue of this many items (made from its own "
                      "items, about 2.4 KB each) instead of its few.",
                      "count", "0"});
    parser.addOption({"vat-on-top-goods",
                      "Add to the restaurant's and the store's catalogues the goods priced with their VAT on top of "
                      "<data>/opt-in/vat_on_top_goods.json (not with --catalogue-items)."});
    // process ends the program itself on --help or an unknown option.
    parser.process(app);

    TestBackend backend;
    if (!backend.loadData(parser.value("data"))) {
        std::fprintf(stderr, "test-backend: cannot load data from %s\n", qPrintable(parser.value("data")));
        return 1;
    }
    if (parser.isSet("state") && !backend.keepStateIn(parser.value("state"))) {
        std::fprintf(stderr, "test-backend: cannot keep the state in %s\n", qPrintable(parser.value("state")));
        return 1;
    }
    // Text that is not a number reads as 0, which picks a free port.
    if (!backend.start(quint16(parser.value("port").toUInt()), quint16(parser.value("ws-port").toUInt()))) {
        std::fprintf(stderr, "test-backend: cannot listen\n");
        return 1;
    }
    // Text that is not a number gives 0 here too, which leaves the large catalogue off.
    const int items = parser.value("catalogue-items").toInt();
    if (parser.isSet("vat-on-top-goods")) {
        if (items > 0) {
            std::fprintf(stderr, "test-backend: --vat-on-top-goods does not go with --catalogue-items\n");
            return 1;
        }
        if (!vat_on_top_goods::serve(backend, parser.value("data"))) {
            std::fprintf(stderr, "test-backend: no goods in %s/opt-in/vat_on_top_goods.json\n",
                         qPrintable(parser.value("data")));
            return 1;
        }
    }
    if (items > 0) large_catalogue::serve(backend, items);
    // The ports are printed last, so whoever waits for these lines finds the chosen catalogue
    // already in place.
    std::printf("http %u\nws %u\n", backend.httpPort(), backend.wsPort());
    // Output to a pipe is usually held in a buffer, and exec does not return while the double
    // runs, so without the flush a waiting parent process might not see the ports.
    std::fflush(stdout);
    return app.exec();
}
