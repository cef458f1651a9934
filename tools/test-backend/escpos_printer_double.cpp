#include "escpos_printer_double.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

EscPosPrinterDouble::EscPosPrinterDouble(QObject* parent) : QObject(parent) {
    clock_.start();
}

EscPosPrinterDouble::~EscPosPrinterDouble() {
    dropFillers();
}

bool EscPosPrinterDouble::start() {
    return listen();
}

bool EscPosPrinterDouble::listen() {
    delete server_;
    server_ = new QTcpServer(this);
    // One pending connection at most: in Silent mode the queue is filled by
    // the double's own connections so that the kernel drops every new one.
    server_->setListenBacklogSize(0);
    connect(server_, &QTcpServer::newConnection, this, &EscPosPrinterDouble::onConnection);
    if (!server_->listen(QHostAddress::LocalHost, port_)) return false;
    port_ = server_->serverPort();
    return true;
}

void EscPosPrinterDouble::onConnection() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        if (mode_ == Mode::Stalled) {
            // Nothing is read: the connection's buffers fill and the sender stalls.
            socket->setReadBufferSize(1);
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
            connections_.append(Connection{});
            connections_.last().openedMs = now();
            continue;
        }
        const int index = int(connections_.size());
        connections_.append(Connection{});
        connections_[index].openedMs = now();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
            connections_[index].bytes += socket->readAll();
            connections_[index].lastByteMs = now();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, index] {
            connections_[index].bytes += socket->readAll();
            connections_[index].closedMs = now();
            socket->deleteLater();
            emit connectionClosed(index);
        });
    }
}

void EscPosPrinterDouble::fillBacklog() {
    // Connections that are never accepted fill the queue; the kernel then
    // leaves a new connection attempt unanswered.
    for (int i = 0; i < 4; ++i) {
        auto* filler = new QTcpSocket();
        filler->connectToHost(QHostAddress::LocalHost, port_);
        filler->waitForConnected(200);
        fillers_.append(filler);
    }
}

void EscPosPrinterDouble::dropFillers() {
    for (QTcpSocket* filler : fillers_) {
        filler->abort();
        delete filler;
    }
    fillers_.clear();
}

bool EscPosPrinterDouble::setMode(Mode mode) {
    if (mode == mode_) return true;
    dropFillers();
    mode_ = mode;
    switch (mode) {
    case Mode::Stalled:
    case Mode::Accept:
        // A fresh listener: nothing queued while silent is taken for a job.
        if (server_) server_->close();
        return listen();
    case Mode::Refuse:
        if (server_) server_->close();
        return true;
    case Mode::Silent:
        if (!server_ || !server_->isListening()) {
            if (!listen()) return false;
        }
        server_->pauseAccepting();
        fillBacklog();
        return true;
    }
    return false;
}
