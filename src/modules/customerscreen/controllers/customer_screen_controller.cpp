/*
 * Manages the pictures, language and picture size of the customer display. The picture list lives
 * in memory and as text in the shared preferences, and a change goes through both: the list is
 * edited, stored, and then the auth controller is asked to refresh the display. That order matters
 * because the refresh reads the stored list. New pictures first wait in pickedImages until the
 * user confirms them. The display language follows the till until the merchant chooses another,
 * and widgets learn of changes through the tags for images, language and size.
 */
#include "modules/customerscreen/controllers/customer_screen_controller.h"

#include "common/services/feedback_routines.h"
#include "common/services/shared_preferences.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "platform/feedback.h"
#include "platform/file_picker.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/languages/app_locale.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <exception>
#include <memory>

namespace {

// An empty function means that the real screens are asked; refreshImageSize tests for this.
std::function<std::optional<QSize>()>& displaySizeSource() {
    static std::function<std::optional<QSize>()> source;
    return source;
}

// The screen of the customer page: with two displays known, one named in the
// list other than the till's own, else any other screen.
std::optional<QSize> secondScreenSize() {
    auto& registry = Registry::instance();
    AuthController* auth = registry.isRegistered<AuthController>() ? registry.find<AuthController>() : nullptr;
    // Exactly two known displays are required; with any other number the size is unknown and the
    // picture area becomes 0 by 0.
    if (!auth || auth->displays.size() != 2) return std::nullopt;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        if (screen != primary && auth->displays.contains(screen->name())) return screen->size();
    for (QScreen* screen : screens)
        if (screen != primary) return screen->size();
    return std::nullopt;
}

// A file the till can draw as a picture (a missing file is none).
bool readablePicture(const QString& path) {
    QImageReader reader(path);
    return QFileInfo(path).isFile() && reader.canRead();
}

} // namespace

CustomerScreenController* customerScreenController() { return ensureRegistered<CustomerScreenController>(); }

void CustomerScreenController::announceAll() { update({kImageTag, kLanguageTag, kSizeTag}); }

QCoro::Task<> CustomerScreenController::carosalImageFromLocal() {
    QPointer<CustomerScreenController> self(this);
    isLoading = true;
    update({kImageTag});
    // A write of the key takes effect at once while nobody else writes it,
    // so a push started after a store reads the new list.
    auto stored = std::make_shared<std::optional<QString>>();
    try {
        *stored = co_await fetchStringfromSharedPreferrence(kImagesKey);
    } catch (const std::exception& e) {
        // A failed read is turned into an empty text, so the code below clears the list and still
        // takes back the loading flag.
        qWarning("The customer display pictures could not be read: %s", e.what());
        *stored = QString();
    }
    if (!self) co_return;
    // No stored value leaves the list in memory untouched, a blank one empties it, and anything
    // else is parsed.
    if (*stored) {
        if (stored->value().trimmed().isEmpty()) {
            carosalImages.clear();
        } else {
            try {
                carosalImages = pickedImagesFromJson(stored->value());
            } catch (const std::exception& e) {
                // Left as stored: the merchant's next change writes a sound list.
                qWarning("The customer display pictures could not be read: %s", e.what());
                carosalImages.clear();
            }
        }
    }
    isLoading = false;
    update({kImageTag});
}

QCoro::Task<> CustomerScreenController::carosalImagetoLocal() {
    QPointer<CustomerScreenController> self(this);
    isLoading = true;
    // The text is made before the first suspension, so changes to the list during the write are
    // not part of it.
    const QString text = pickedImagesToJson(carosalImages);
    try {
        co_await storeToSharedPreferrence(kImagesKey, text);
    } catch (...) {
        // The loading flag is taken back before the error is passed on. The caller must see the
        // error: updateCarosalImage then stops before the push.
        if (self) {
            isLoading = false;
            update({kImageTag});
        }
        throw;
    }
    if (!self) co_return;
    isLoading = false;
    update({kImageTag});
}

QCoro::Task<> CustomerScreenController::updateCarosalImage(int index) {
    if (index < 0 || index >= carosalImages.size()) {
        qWarning("No customer display picture at position %d", index);
        co_return;
    }
    QPointer<CustomerScreenController> self(this);
    carosalImages.removeAt(index);
    // Awaited, unlike in confirmPicked, so the refresh starts only after the shorter list has been
    // stored.
    co_await carosalImagetoLocal();
    if (!self) co_return;
    update({kImageTag});
    co_await pushFeed();
}

QCoro::Task<> CustomerScreenController::addCarosalImage() {
    QPointer<CustomerScreenController> self(this);
    const std::optional<QList<PickedFile>> chosen =
        co_await FilePicker::instance().pickImages(trKey(QStringLiteral("choose_pictures_label")));
    if (!self) co_return;
    if (Feedback* f = feedback()) f->closeDialog();
    if (!chosen || chosen->isEmpty()) co_return;

    QList<PickedFile> pictures;
    QStringList refused;
    for (const PickedFile& file : *chosen) {
        // Unreadable files do not spoil the pick: they are named together in one message and the
        // others go on.
        if (readablePicture(file.path))
            pictures.append(file);
        else
            refused << (file.name.isEmpty() ? file.path : file.name);
    }
    if (!refused.isEmpty())
        showOKtoast(trKey(QStringLiteral("not_a_picture_label")).arg(refused.join(QStringLiteral(", "))),
                    {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
    if (pictures.isEmpty()) co_return;

    const int noted = int(carosalImages.size());
    pickedImages.clear();
    int count = noted;
    for (const PickedFile& file : pictures) {
        // The limit counts the pictures already listed plus those taken from this pick; files
        // beyond it are passed over.
        if (count >= kMaxImages) continue;
        PickedImages picture;
        picture.imageUrl = file.path;
        picture.imageName = file.name;
        picture.id = qint64(noted + 1);
        picture.isLocalImage = true;
        pickedImages.append(picture);
        announceAll();
        ++count;
    }
    // With a limit of 5, 3 pictures listed and 4 picked, two are offered and 4 + 3 > 5 sets the
    // flag. The message about it waits until the confirmation.
    const bool overLimit = int(pictures.size()) + noted > kMaxImages;
    // One confirmation per pick, however often Add is tapped.
    auto confirmed = std::make_shared<bool>(false);
    auto onAdd = [self, confirmed, overLimit] {
        if (!self || *confirmed) return;
        *confirmed = true;
        self->confirmPicked(overLimit);
    };
    // Nothing has reached the list or the store yet; that happens only when the callback runs.
    if (openConfirmation) openConfirmation(pickedImages, onAdd);
}

void CustomerScreenController::confirmPicked(bool overLimit) {
    for (const PickedImages& picture : pickedImages) {
        // The list never grows past the limit, whatever changed since the pick.
        if (carosalImages.size() >= kMaxImages) break;
        carosalImages.append(picture);
        update({kImageTag});
    }
    // The write takes the key at once, so the push reads the new list.
    runDetached(carosalImagetoLocal(), QStringLiteral("Storing the customer display pictures"));
    runDetached(pushFeed(), QStringLiteral("The customer display refresh"));
    if (Feedback* f = feedback()) f->closeDialog();
    if (openSettings) openSettings();
    if (overLimit)
        showOKtoast(trKey(QStringLiteral("profile_add_product_image")).arg(kMaxImages),
                    {.title = trKey(QStringLiteral("travel_limit_error")), .toastType = ToastType::FAILED});
}

QCoro::Task<> CustomerScreenController::pushFeed() {
    auto& registry = Registry::instance();
    // Without an auth controller there is nobody to refresh the display, so the call ends quietly.
    if (!registry.isRegistered<AuthController>()) co_return;
    QPointer<AuthController> auth = registry.find<AuthController>();
    if (auth) co_await auth->showPresentationDataCustomer();
}

void CustomerScreenController::onInit() {
    Controller::onInit();
    followTillLanguage();
    // The customer reads the till's language: its page turns with the till.
    connect(&AppLocale::instance(), &AppLocale::localeChanged, this, [this] {
        // False means that the display language did not change, so there is nothing to announce or
        // push.
        if (!followTillLanguage()) return;
        update({kLanguageTag});
        runDetached(pushFeed(), QStringLiteral("The customer display refresh"));
    });
}

// Adopts the till's language only when the till itself has changed. If the till is Arabic and the
// merchant chose English, another Arabic notice keeps English. A switch of the till to English is
// noted without a change, and a switch back to Arabic then turns the display to Arabic.
bool CustomerScreenController::followTillLanguage() {
    const QString till = trKey(QStringLiteral("01_rtl")) == QLatin1String("left") ? QStringLiteral("English")
                                                                                : QStringLiteral("Arabic");
    if (till == tillLanguageFollowed_) return false;
    tillLanguageFollowed_ = till;
    if (displayLanguage == till) return false;
    displayLanguage = till;
    return true;
}

void CustomerScreenController::chooseDisplayLanguage(const QString& language) {
    // Notes the till's present language before the choice is set. Otherwise a till change not yet
    // noted would overwrite the choice at the next notice.
    followTillLanguage();
    displayLanguage = language;
    update({kLanguageTag});
    runDetached(pushFeed(), QStringLiteral("The customer display refresh"));
}

QSize CustomerScreenController::pictureAreaFor(QSize screen, bool englishInterface) {
    if (!screen.isValid() || screen.isEmpty()) return {0, 0};
    // Half the width less 50, and the height less 80 in English or 100 otherwise: a 1920 by 1080
    // screen gives 910 by 1000 or 910 by 980. Very small screens stop at 0 instead of going
    // negative.
    const int width = std::max(0, screen.width() / 2 - 50);
    const int height = std::max(0, screen.height() - (englishInterface ? 80 : 100));
    return {width, height};
}

void CustomerScreenController::refreshImageSize() {
    const auto& source = displaySizeSource();
    // A source that is set replaces the screen search completely, even when it returns no size;
    // the area is then 0 by 0.
    const std::optional<QSize> screen = source ? source() : secondScreenSize();
    const bool english = trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
    const QSize area = screen ? pictureAreaFor(*screen, english) : QSize(0, 0);
    imageWidth = QString::number(area.width());
    imageHeight = QString::number(area.height());
    update({kSizeTag});
}

void CustomerScreenController::setDisplaySizeSource(std::function<std::optional<QSize>()> source) {
    // Passing an empty function brings the real screens back. The new source counts from the next
    // refreshImageSize; nothing is recalculated here.
    displaySizeSource() = std::move(source);
}
