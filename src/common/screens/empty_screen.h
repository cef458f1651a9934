#pragma once

#include <QWidget>
#include <optional>

class TextView;

// What a list region shows when it has no rows: a title (by default the text
// of "no_data_found_label") over a description, centred in a region as wide
// as the window and height high (the window's height by default).
class EmptyScreen : public QWidget {
    Q_OBJECT
public:
    struct Params {
        std::optional<QString> title{};
        QString description{};
        std::optional<int> height{};
    };
    EmptyScreen();
    explicit EmptyScreen(const Params& params, QWidget* parent = nullptr);
    QSize sizeHint() const override { return size_; }
    TextView* title() const { return title_; }
    TextView* description() const { return description_; }

private:
    QSize size_;
    TextView* title_;
    TextView* description_;
};
