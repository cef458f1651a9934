/*
 * Supplies the parts of the return pages, for desktop and mobile: the invoice number row, the
 * headings with the returnable lines, and the refund section. An invoice fetched by number gives
 * the controller its order details; the list shows them, and ticks and typed quantities go back to
 * the controller by line index. The refund section appears once lines are selected and sends the
 * return with its reason. The changing parts sit in RebuildRegions that build their widgets anew
 * when the controller announces a tag, so what must outlast a rebuild lives outside those widgets.
 */
#include "modules/sales/screens/return_views.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "modules/sales/mobile_screens/qr_alert_view.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/common_loading.h"
#include "common/components/rebuild_region.h"
#include "common/controllers/common_tab_controller.h"
#include "modules/sales/controllers/order_money_of.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"
#include "utils/theme_settings/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int kReasonMaxLength = 200;
// Column widths of the headings and the rows: name, unit, price, return
// quantity, purchased, returned.
constexpr int kColumns[] = {2, 1, 1, 2, 1, 1};

bool english() { return trKey(QStringLiteral("01_rtl")) == QLatin1String("left"); }

QLabel* cell(const QString& text, const char* name, QWidget* parent, int fontSize = 0) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    if (fontSize > 0) {
        QFont font = label->font();
        font.setPixelSize(fontSize);
        label->setFont(font);
    }
    return label;
}

// Tries names in a fixed order. In English: the item details' name, then the line's own. Otherwise
// the global name, then itemNamewithtAR, and last the English choice, so a line with a missing or
// empty translation still shows a name if it has one.
QString lineName(const OrderItems& line) {
    const QString plain = line.itemDetails && line.itemDetails->itemName ? *line.itemDetails->itemName
                                                                          : line.itemName.value_or(QString());
    if (english()) return plain;
    if (line.itemDetails && line.itemDetails->globalItemName && !line.itemDetails->globalItemName->isEmpty())
        return *line.itemDetails->globalItemName;
    if (line.itemNamewithtAR && !line.itemNamewithtAR->isEmpty()) return *line.itemNamewithtAR;
    return plain;
}

QString unitName(const OrderItems& line) {
    const QString plain = line.unitDetails && line.unitDetails->unitName ? *line.unitDetails->unitName
                                                                          : line.unit.value_or(QString());
    if (english()) return plain;
    if (line.unitDetails && line.unitDetails->globalinventoryUnits &&
        line.unitDetails->globalinventoryUnits->unitName && !line.unitDetails->globalinventoryUnits->unitName->isEmpty())
        return *line.unitDetails->globalinventoryUnits->unitName;
    if (line.itemNameUnittAR && !line.itemNameUnittAR->isEmpty()) return *line.itemNameUnittAR;
    return plain;
}

// What was returned of a line before; a line that names nothing returned
// (the full order details leave the quantity out until a return) shows 0.
QString quantityText(const Json& v) {
    // Integers come first so that whole counts are printed through qint64 without an exponent: as
    // a double, 1000000 would become "1e+06". A string of blanks counts as nothing returned and
    // gives "0"; a string with content is shown as it came.
    if (v.is_number_integer()) return QString::number(v.get<qint64>());
    if (v.is_number()) return QString::number(v.get<double>());
    if (v.is_string() && !QString::fromStdString(v.get<std::string>()).trimmed().isEmpty())
        return QString::fromStdString(v.get<std::string>());
    return QStringLiteral("0");
}

QString returnPriceText(const OrderItems& line) {
    const std::optional<double> price = returnLinePrice(line);
    return price ? fmt2(*price) : QString();
}

QString accountName(const std::optional<BankAccount>& account) {
    if (!account) return {};
    if (!english() && account->globalAccounts && account->globalAccounts->accountName)
        return *account->globalAccounts->accountName;
    return account->accountName.value_or(QString());
}

// A row of the returnable lines; a tap anywhere but its field ticks it.
// A returnable line. A tap reaches it from anywhere on the row, the
// quantity box of an unticked line included (a disabled box passes its
// clicks on); onTap learns whether the tap fell on that box.
class ReturnLineRow : public QFrame {
public:
    ReturnLineRow(std::function<void(bool onQuantity)> onTap, QWidget* parent)
        : QFrame(parent), onTap_(std::move(onTap)) {}
    QWidget* quantityBox = nullptr;

protected:
    // A press that is dragged off the row and released outside does not count as a tap. The base
    // class is called after onTap_, so whatever onTap_ sets off must not delete this row at once.
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        if (event->button() == Qt::LeftButton && rect().contains(at) && onTap_) {
            const bool onQuantity =
                quantityBox && QRect(quantityBox->mapTo(this, QPoint()), quantityBox->size()).contains(at);
            onTap_(onQuantity);
        }
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void(bool)> onTap_;
};

QWidget* loadingButton(QWidget* parent) {
    auto* button = new PrimaryLoadingButton({.height = 45, .radius = 8, .color = AppColors::mainBlue()}, parent);
    button->setObjectName(QStringLiteral("returnLoadingButton"));
    return button;
}

} // namespace

// ----------------------------------------------------------- invoice number

ReturnInvoiceNumberSearch::ReturnInvoiceNumberSearch(bool mobile, QWidget* parent)
    : QWidget(parent), sales_(registered<SalesController>()), mobile_(mobile) {
    field_ = new InputText(trKey(QStringLiteral("invoice_no_label")),
                           {.width = mobile ? std::optional<int>() : std::optional<int>(380),
                            .height = 50,
                            .margin = {},
                            .action = EnterAction::Done},
                           this);
    field_->setObjectName(QStringLiteral("returnInvoiceField"));
    // The text is set before textChanged is connected, so filling the field does not write back to
    // the controller.
    if (sales_) field_->setText(sales_->returnInvoiceNumber);
    QPointer<SalesController> sales = sales_;
    connect(field_->lineEdit(), &QLineEdit::textChanged, this, [sales](const QString& text) {
        if (sales) sales->returnInvoiceNumber = text;
    });
    field_->setOnSubmit([this] { getDetails(); });

    // Get Details, or the loading button while an invoice is fetched.
    const QStringList tags = {QStringLiteral("return-load"), QStringLiteral("input-update"),
                              QStringLiteral("return-save")};
    auto* button = new RebuildRegion(sales_, tags, [this]() -> QWidget* {
        // Mobile and desktop watch different flags, the same split that getDetails passes on as
        // mobile_. The button that takes the place of Get Details is given no click action, so a
        // second fetch cannot be started from it.
        const bool busy = sales_ && (mobile_ ? sales_->isLoading : sales_->orderDetailsLoading);
        if (busy) return loadingButton(nullptr);
        auto* b = new PrimaryButton({.height = 45, .width = 180, .text = trKey(QStringLiteral("get_details_label")),
                                     .color = AppColors::mainBlue(), .onClick = [this] { getDetails(); }});
        b->setObjectName(QStringLiteral("getDetailsButton"));
        return b;
    }, this);
    // The field shows the number the controller holds after a save or a reset.
    onUpdate(sales_, {QStringLiteral("input-update")}, this, [this] {
        // The comparison leaves the field alone while the user types: setText would move the caret
        // to the end even for the same text. When it does set the text, textChanged writes the
        // same number back, which changes nothing.
        if (sales_ && field_->text() != sales_->returnInvoiceNumber) field_->setText(sales_->returnInvoiceNumber);
    });

    if (mobile) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* row = new QHBoxLayout();
        row->addWidget(field_, 1);
        auto* scanner = new QPushButton(QIcon(AppIcons::icon(QStringLiteral("barcode"), 28, AppColors::slate())),
                                        QString(), this);
        scanner->setIconSize(QSize(28, 28));
        scanner->setObjectName(QStringLiteral("returnScannerTile"));
        scanner->setFixedSize(50, 50);
        scanner->setToolTip(trKey(QStringLiteral("invoice_no_label")));
        connect(scanner, &QPushButton::clicked, this, [this] { showScannerDialog(); });
        row->addWidget(scanner);
        layout->addLayout(row);
        layout->addWidget(button, 0, Qt::AlignHCenter);
    } else {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(field_, 0);
        layout->addSpacing(20);
        layout->addWidget(button, 0);
        layout->addStretch(1);
    }
}

// Reached from the button and from Enter. The field's text is taken over once more, so the fetch
// uses what is on the screen even if the controller's number was changed without an update.
void ReturnInvoiceNumberSearch::getDetails() {
    if (!sales_) return;
    sales_->returnInvoiceNumber = field_->text();
    sales_reply::detach(sales_->getReturnDetails(mobile_), "the invoice to return");
}

void ReturnInvoiceNumberSearch::showScannerDialog() {
    // The camera view of the mobile page; a code it reads is not acted on.
    framedScannerDialog();
}

// ------------------------------------------------------------------ headings

ReturnItemListHeadder::ReturnItemListHeadder(bool mobile, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("returnHeadings"));
    setFixedHeight(55);
    // A subclass of QWidget paints a style sheet's background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // A pale shade on the light card; on the dark one the theme's header
    // shade, under the theme's own text colour.
    const auto restyle = [this] {
        const ThemeData& theme = AppTheme::instance().current();
        const QColor shade = theme.dark ? theme.secondaryHeader : QColor(0xE4, 0xE9, 0xF2);
        setStyleSheet(QStringLiteral("QWidget#returnHeadings { background: %1; border-radius: 8px; }"
                                     "QLabel#returnHeading { color: %2; }")
                          .arg(shade.name(QColor::HexArgb), theme.primaryDark.name()));
    };
    restyle();
    connect(&AppTheme::instance(), &AppTheme::changed, this, restyle);
    auto* layout = new QHBoxLayout(this);
    // The keys follow the order of kColumns, as the loop pairs them by index. A seventh column
    // needs an entry in both and a higher bound, and a cell in each row of ReturnItemsListView.
    const char* keys[] = {"item_name_label", "unit_label", "price_label", "return_qty_label", "purchased_qty_label",
                          "returned_qty_label"};
    for (int i = 0; i < 6; ++i)
        layout->addWidget(cell(trKey(QString::fromLatin1(keys[i])), "returnHeading", this, mobile ? 10 : 14),
                          kColumns[i]);
}

// --------------------------------------------------------------------- lines

QWidget* returnLinesScroll(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Filled, the view would lay the window's colour over the card.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* lines = new ReturnItemsListView();
    scroll->setWidget(lines);
    // setWidget turns the background fill of its widget on, so it can only be switched off after
    // that call.
    lines->setAutoFillBackground(false);
    return scroll;
}

ReturnItemsListView::ReturnItemsListView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<SalesController> sales = registered<SalesController>();
    // The line whose quantity box was tapped to tick it: once the rows are
    // built again its box takes the caret with the tick's "1" selected, so
    // what the cashier types next (a weight such as 0.5) replaces it.
    auto focusRow = std::make_shared<int>(-1);
    // focusRow is shared by the builds: the tap is noted by a row of one build and read by the
    // next, when the old rows have been replaced. It holds -1 when no row waits for the caret.
    layout->addWidget(new RebuildRegion(sales, {QStringLiteral("return-load")}, [sales, focusRow]() -> QWidget* {
        if (sales && sales->orderDetailsLoading) return new LodingScreen(20);
        const bool listed = sales && sales->hasOrderDetails && sales->orderResponse.data &&
                            sales->orderResponse.data->orderItemList;
        if (!listed) {
            auto* empty = cell(trKey(QStringLiteral("no_data_found_label")), "returnNoData", nullptr);
            empty->setMinimumHeight(120);
            return empty;
        }
        auto* list = new QWidget();
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        // The reference is meant for this build only. The handlers below therefore keep the index
        // i and go through the controller, never the line itself.
        const QList<OrderItems>& lines = *sales->orderResponse.data->orderItemList;
        for (int i = 0; i < lines.size(); ++i) {
            const OrderItems& line = lines[i];
            const bool selected = line.isSelected.value_or(false);
            auto* row = new ReturnLineRow([sales, i, focusRow, selected](bool onQuantity) {
                *focusRow = onQuantity && !selected ? i : -1;
                if (sales) sales->toggleReturnLine(i);
            }, list);
            row->setObjectName(QStringLiteral("returnLine"));
            row->setProperty("selected", selected);
            row->setFixedHeight(60);
            // A ticked line takes the theme's hover shade, under which the
            // theme's own text colour stays readable.
            const QColor shade = AppTheme::instance().current().hover;
            row->setStyleSheet(selected ? QStringLiteral("QFrame#returnLine { background: %1; border-radius: 6px; }")
                                              .arg(shade.name(QColor::HexArgb))
                                        : QStringLiteral("QFrame#returnLine { background: transparent; }"));
            auto* cells = new QHBoxLayout(row);
            cells->addWidget(cell(lineName(line), "returnLineName", row), kColumns[0]);
            cells->addWidget(cell(unitName(line), "returnLineUnit", row), kColumns[1]);
            cells->addWidget(cell(returnPriceText(line), "returnLinePrice", row),
                             kColumns[2]);
            // The box is 100 wide but its column stretches with the row; the wrapper takes the
            // stretch and keeps the box in the middle.
            auto* quantityBox = new QWidget(row);
            auto* quantityLayout = new QHBoxLayout(quantityBox);
            quantityLayout->setContentsMargins(0, 0, 0, 0);
            auto* quantity = new QLineEdit(quantityBox);
            quantity->setObjectName(QStringLiteral("returnQuantity"));
            quantity->setPlaceholderText(trKey(QStringLiteral("qty_label")));
            quantity->setFixedWidth(100);
            quantity->setAlignment(Qt::AlignCenter);
            quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            quantity->setText(selected ? line.returnQuantity.value_or(QString()) : QString());
            quantity->setEnabled(selected);
            // textEdited comes from the user's editing only, so the setText here does not call the
            // handler again. returnQuantityText decides what may stand, and the field and the
            // controller both get its result. The box is the connection's context, so the handler
            // goes with it when the rows are rebuilt.
            QObject::connect(quantity, &QLineEdit::textEdited, quantity, [sales, i, quantity](const QString& text) {
                const QString kept = SalesController::returnQuantityText(text);
                if (kept != text) quantity->setText(kept);
                if (sales) sales->setReturnQuantity(i, kept);
            });
            quantityLayout->addWidget(quantity, 0, Qt::AlignCenter);
            // The field, not its wrapper: a tap beside it in the same column counts as a tap on
            // the row.
            row->quantityBox = quantity;
            // The note is cleared at once, so a later rebuild does not pull the caret back to this
            // line.
            if (selected && *focusRow == i) {
                *focusRow = -1;
                // The new box is not yet part of the window while the list is being built, so it
                // takes the focus in a later turn of the event loop. With quantity as context the
                // timer does nothing if the box is deleted before.
                QTimer::singleShot(0, quantity, [quantity] {
                    quantity->setFocus(Qt::MouseFocusReason);
                    quantity->selectAll();
                });
            }
            cells->addWidget(quantityBox, kColumns[3]);
            cells->addWidget(cell(line.purchaseCount.value_or(QString()), "returnLinePurchased", row), kColumns[4]);
            cells->addWidget(cell(quantityText(line.returnedQty), "returnLineReturned", row), kColumns[5]);
            rows->addWidget(row);
        }
        rows->addStretch(1);
        return list;
    }, this));
}

// -------------------------------------------------------------- refund tabs

SalesReturnTabs::SalesReturnTabs(bool mobile, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), sales_(registered<SalesController>()), mobile_(mobile), onClose_(std::move(onClose)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // build() runs again at an "account-update" and makes new widgets. The reason typed so far
    // survives because it is kept in the member reasonText.
    layout->addWidget(new RebuildRegion(sales_, {QStringLiteral("account-update")}, [this] { return build(); }, this));
}

QWidget* SalesReturnTabs::build() {
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("refundSection"));
    const std::optional<AccountSetupModel> accounts = sales_ ? sales_->accountSetupResponse.data : std::nullopt;
    // Both accounts are needed, since the loop below builds both tabs. With one of them missing
    // the section stays empty, even if lines are selected.
    const bool shown = sales_ && sales_->returnLinesSelected && accounts && accounts->posSalesReturnBankAccount &&
                       accounts->posSalesReturnCashAccount;
    // The section hides once a return is saved or cancelled, or its lines are
    // unticked: the next return starts with its own reason, not this one's.
    if (!shown) {
        reasonText.clear();
        return content;
    }

    CommonTabController* tabs = ensureRegistered<CommonTabController>();
    TabController* tabController = tabs ? tabs->controller : nullptr;
    auto* layout = new QVBoxLayout(content);
    auto* bar = new QHBoxLayout();
    auto* stack = new QStackedWidget(content);
    QList<QPushButton*> tabButtons;
    const char* tabKeys[] = {"cashC_label", "bankC_label"};
    for (int tab = 0; tab < 2; ++tab) {
        const bool bank = tab == 1;
        auto* tabButton = new QPushButton(trKey(QString::fromLatin1(tabKeys[tab])), content);
        tabButton->setObjectName(bank ? QStringLiteral("bankTab") : QStringLiteral("cashTab"));
        tabButton->setCheckable(true);
        tabButton->setFixedHeight(50);
        bar->addWidget(tabButton);
        tabButtons << tabButton;

        auto* page = new QWidget(stack);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(cell(trKey(QStringLiteral("account_name_label")), "accountNameTitle", page));
        const std::optional<BankAccount> account =
            bank ? accounts->posSalesReturnBankAccount : accounts->posSalesReturnCashAccount;
        auto* name = cell(accountName(account), "accountName", page);
        name->setFrameShape(QFrame::StyledPanel);
        name->setMinimumHeight(40);
        pageLayout->addWidget(name);
        pageLayout->addWidget(cell(trKey(QStringLiteral("reason_label")), "reasonTitle", page));
        auto* reason = new QPlainTextEdit(page);
        reason->setObjectName(QStringLiteral("reasonField"));
        reason->setPlaceholderText(trKey(QStringLiteral("enter_reason_label")));
        reason->setPlainText(reasonText);
        reason->setMaximumHeight(reason->fontMetrics().lineSpacing() * 10 + 12);
        // Keeps the reason within 200 UTF-16 units: of a pasted text of 230 the first 200 stay.
        // The signals are blocked while the cut text is put back, or this handler would call
        // itself. setPlainText leaves the cursor at the start, so it is moved to the end for
        // typing on. reasonText takes the text after the cut.
        connect(reason, &QPlainTextEdit::textChanged, reason, [this, reason] {
            QString text = reason->toPlainText();
            if (text.size() > kReasonMaxLength) {
                text.truncate(kReasonMaxLength);
                const QSignalBlocker block(reason);
                reason->setPlainText(text);
                reason->moveCursor(QTextCursor::End);
            }
            reasonText = text;
        });
        pageLayout->addWidget(reason);
        auto* buttons = new QHBoxLayout();
        const QString cancelKey = mobile_ && bank ? QStringLiteral("cancel_label") : QStringLiteral("cancel_labelC");
        // On mobile a cancel only calls onClose_, and nothing here resets the return; on the
        // desktop there is no dialog to close, so the return itself is reset.
        auto* cancel = new PrimaryButton({.height = 45, .width = 140, .text = trKey(cancelKey),
                                          .color = AppColors::dangerRed(), .onClick = [this] {
                                              if (mobile_) {
                                                  if (onClose_) onClose_();
                                              } else if (sales_) {
                                                  sales_->resetReturn();
                                              }
                                          }});
        cancel->setObjectName(QStringLiteral("refundCancel"));
        // Nothing is sent unless validateReturn agrees. bank is fixed for each page when it is
        // built, so the choice of account follows the page the button stands on, not the tab
        // controller. On mobile the section closes as soon as the save has started, without
        // waiting for its outcome.
        auto* save = new PrimaryButton({.height = 45, .width = 140, .text = trKey(QStringLiteral("save_label")),
                                        .color = AppColors::confirmGreen(), .onClick = [this, bank] {
                                            if (!sales_ || !sales_->validateReturn()) return;
                                            sales_reply::detach(sales_->saveRefund(bank, reasonText), "a return");
                                            if (mobile_ && onClose_) onClose_();
                                        }});
        save->setObjectName(QStringLiteral("refundSave"));
        buttons->addWidget(cancel);
        buttons->addWidget(save);
        pageLayout->addLayout(buttons);
        pageLayout->addStretch(1);
        stack->addWidget(page);
    }
    layout->addLayout(bar);
    layout->addWidget(stack, 1);

    // A checkable button switches itself on a click, even off when it was on. Setting both states
    // here leaves just the shown page's button pressed.
    auto select = [stack, tabButtons](int index) {
        stack->setCurrentIndex(index);
        for (int i = 0; i < tabButtons.size(); ++i) tabButtons[i]->setChecked(i == index);
    };
    // The last chosen tab comes back after a rebuild, because the controller lives outside these
    // widgets; without one the cash page is shown.
    select(tabController ? tabController->index() : 0);
    // The controller is told first so that others following it move along; select(i) is still
    // called, since without a controller no indexChanged would come.
    for (int i = 0; i < tabButtons.size(); ++i)
        connect(tabButtons[i], &QPushButton::clicked, content, [tabController, select, i] {
            if (tabController) tabController->setIndex(i);
            select(i);
        });
    // With content as context this connection ends when the section is deleted, so the buttons of
    // an old build are not called.
    if (tabController) connect(tabController, &TabController::indexChanged, content, select);
    return content;
}
