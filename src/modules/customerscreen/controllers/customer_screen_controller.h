#pragma once

#include "common/models/picked_images.h"
#include "platform/controller.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcorotask.h>

// The customer display's settings: the carousel pictures (at most five picture
// files of this PC, kept in the settings store under "CAROSALIMAGES", which is
// the master copy every push of the display feed reads), the display language
// and the picture-size hint. Registered for the whole run.
class CustomerScreenController : public Controller {
    Q_OBJECT
public:
    static inline const QString kImagesKey = QStringLiteral("CAROSALIMAGES");
    static constexpr int kMaxImages = 5;
    // Update tags: the picture list view, the language row, the size hint.
    static inline const QString kImageTag = QStringLiteral("customer-image");
    static inline const QString kLanguageTag = QStringLiteral("customer-language");
    static inline const QString kSizeTag = QStringLiteral("customer-screen-height");

    using Controller::Controller;

    // Takes the till's language as the display language, and follows each
    // switch of it from then on.
    void onInit() override;

    // The picture list is being read from or written to the settings store.
    bool isLoading = false;
    // The carousel pictures in display order.
    QList<PickedImages> carosalImages;
    // The pictures of the last pick, waiting for confirmation.
    QList<PickedImages> pickedImages;
    // "Arabic" or "English", kept in memory only. It follows the till's
    // language: the till's when the controller starts, and the till's again
    // at each switch of it; the language row may choose the other one until
    // the next switch.
    QString displayLanguage = QStringLiteral("Arabic");
    // The picture area of the customer page on the second display, or "0".
    QString imageWidth = QStringLiteral("0");
    QString imageHeight = QStringLiteral("0");

    // Replaces the picture list with what "CAROSALIMAGES" holds; an absent key
    // leaves it as it is, a text that cannot be read empties it (the text
    // stays stored until the next write).
    QCoro::Task<> carosalImageFromLocal();
    // Writes the whole picture list under "CAROSALIMAGES".
    QCoro::Task<> carosalImagetoLocal();
    // Deletes the picture at index, stores the list, then pushes the feed. An
    // index outside the list changes nothing.
    QCoro::Task<> updateCarosalImage(int index);
    // The user picks picture files; those that fit the limit wait in
    // pickedImages for the confirmation dialog (openConfirmation). Files that
    // are no readable picture are refused with a toast.
    QCoro::Task<> addCarosalImage();

    // The language row's choice: stored as the display language, announced,
    // and the feed is pushed without waiting.
    void chooseDisplayLanguage(const QString& language);
    // The display language becomes the till's when the till's language is
    // not the one it last followed; true when the display language changed.
    bool followTillLanguage();

    // The picture area of the customer page on a screen of that size: half
    // its width less 50 by its height less 80 (English interface) or 100.
    static QSize pictureAreaFor(QSize screen, bool englishInterface);
    // Shows the picture area of the second display in the size hint ("0" by
    // "0" without one) and announces it.
    void refreshImageSize();
    // Where refreshImageSize learns the second display's size; the default
    // looks for a screen other than the primary one while two displays are
    // known. Empty: the default again.
    static void setDisplaySizeSource(std::function<std::optional<QSize>()> source);

    // The screens set these: the confirmation dialog over the picked pictures,
    // whose Add runs onAdd, and the settings dialog.
    std::function<void(const QList<PickedImages>& pictures, std::function<void()> onAdd)> openConfirmation;
    std::function<void()> openSettings;

private:
    // Confirm of a pick: the picked pictures join the list, which is stored
    // and pushed (neither awaited); the settings dialog comes back, with the
    // limit toast when more files were chosen than fit.
    void confirmPicked(bool overLimit);
    QCoro::Task<> pushFeed();
    void announceAll();
    // The till's language the display language was last set at ("" before
    // the first).
    QString tillLanguageFollowed_;
};

// The registered controller; registers one first when none is.
CustomerScreenController* customerScreenController();
