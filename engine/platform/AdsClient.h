// The simulated ad network: banners, interstitials and rewarded videos with their notifications.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/System.h"

namespace engine {

class AppConfig;
class World;

// Stands in for a mobile advertising SDK. A load is answered after the load latency, filled
// or not by the fill rate; a shown interstitial is closed by the simulated viewer after a few
// seconds, and a rewarded video ends the way the settings say. All of it runs on real
// (unscaled) time, because the game pauses itself (time scale 0) while a full-screen ad shows.
//
// Notifications are queued and raised from preUpdate, on the main thread, in a frame after the
// one whose call caused them — never inside that call — as an SDK's callbacks are marshalled
// onto the game thread. State that a notification announces (loaded, closed) changes when the
// notification is raised, so the game never sees one without the other.
//
// The ad objects are handles owned by the game (shared pointers); the client only watches
// them, so an ad the game lets go of is gone with its listeners and pending answers. Handles
// must not outlive the client.
class AdsClient : public System {
 public:
  enum class Format { Banner, Interstitial, RewardedVideo };
  // How the simulated viewer ends a rewarded video: watched to the reward, closed halfway, or
  // the video fails to play (answered as a failed load, and nothing shows).
  enum class RewardedOutcome { Watched, Closed, Failed };
  enum class Gender { Unknown, Male, Female };
  enum class Position { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

  struct Settings {
    double fillRate = 1.0;     // share of loads that get an ad, 0…1
    double loadLatency = 0.5;  // real seconds from a load to its answer
    RewardedOutcome rewardedOutcome = RewardedOutcome::Watched;
    double interstitialSeconds = 3.0;  // the viewer closes an interstitial after this long
    double rewardedSeconds = 5.0;      // length of a rewarded video
    std::string rewardType = "coins";
    int rewardAmount = 1;
    int screenWidth = 1280;  // in density-independent pixels; wider than high is landscape
    int screenHeight = 720;
  };
  // The "ads" object of the application settings; absent or out-of-range values fall back
  // to the defaults above (or are clamped) with a log line.
  static Settings settingsFrom(const AppConfig& config);
  // "watched", "closed" or "failed"; nullopt for anything else.
  static std::optional<RewardedOutcome> parseOutcome(std::string_view text);
  static const char* outcomeName(RewardedOutcome outcome);

  struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const Date&) const = default;
  };
  // What an ad request tells the network about the viewer, kept with every load.
  struct Request {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    Gender gender = Gender::Unknown;
    std::optional<Date> birthday;
    std::optional<bool> childDirected;  // unset: the request does not say
    std::map<std::string, std::string> extras;
  };
  class RequestBuilder {
   public:
    RequestBuilder& addTestDevice(std::string id);
    RequestBuilder& addKeyword(std::string keyword);
    RequestBuilder& setGender(Gender gender);
    RequestBuilder& setBirthday(Date date);
    RequestBuilder& tagForChildDirectedTreatment(bool childDirected);
    RequestBuilder& addExtra(std::string key, std::string value);
    Request build() const { return request_; }

   private:
    Request request_;
  };

  struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
    static Size mediumRectangle() { return {300, 250}; }
  };
  struct Reward {
    std::string type;
    int amount = 0;
  };
  struct LoadRecord {
    Format format;
    std::string unitId;
    Request request;
  };

  // What the three kinds of ad have in common: a unit id, a load state and the five
  // notifications every format raises.
  class Ad : public std::enable_shared_from_this<Ad> {
   public:
    Ad(AdsClient& client, Format format, std::string unitId);
    virtual ~Ad() = default;
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    Format format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    // Holds an ad: ready to show (full-screen formats) or has content to display (banners).
    bool isLoaded() const { return loaded_; }
    bool isLoading() const { return loading_; }
    bool destroyed() const { return destroyed_; }
    // The request of the latest load, as the network received it.
    const std::optional<Request>& lastRequest() const { return lastRequest_; }

    Event<> loaded;
    Event<const std::string&> failedToLoad;
    Event<> opening;
    Event<> closed;
    Event<> leftApplication;

   protected:
    void startLoad(const Request& request);
    void markDestroyed();
    void setUnitId(std::string id) { unitId_ = std::move(id); }
    AdsClient& client_;

   private:
    friend class AdsClient;
    Format format_;
    std::string unitId_;
    bool loaded_ = false;
    bool loading_ = false;
    bool destroyed_ = false;
    std::uint64_t loadTicket_ = 0;
    std::optional<Request> lastRequest_;
  };

  // A banner displays itself as soon as it has content, unless hidden: a new banner is
  // visible, as an SDK's is.
  class Banner : public Ad {
   public:
    Banner(AdsClient& client, std::string unitId, Size size, Position position);
    void load(const Request& request) { startLoad(request); }
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    void destroy() { markDestroyed(); }
    bool visible() const { return visible_; }
    // On screen: loaded, visible and not destroyed.
    bool displayed() const { return isLoaded() && visible_ && !destroyed(); }
    Size size() const { return size_; }
    Position position() const { return position_; }
    // The viewer taps the banner: it opens, the viewer leaves the game and comes back.
    void click();

   private:
    Size size_;
    Position position_;
    bool visible_ = true;
  };

  class Interstitial : public Ad {
   public:
    Interstitial(AdsClient& client, std::string unitId) : Ad(client, Format::Interstitial, std::move(unitId)) {}
    void load(const Request& request) { startLoad(request); }
    // Shows a loaded interstitial full screen (after the full-screen ad on screen, if any);
    // nothing when none is loaded.
    void show();
    // A showing interstitial stays on screen until it is closed and still reports its
    // opening and closing; a loading one is dropped.
    void destroy() { markDestroyed(); }
  };

  // The client's one shared rewarded-video object: load with a unit id, show once loaded.
  class RewardedVideo : public Ad {
   public:
    explicit RewardedVideo(AdsClient& client) : Ad(client, Format::RewardedVideo, "") {}
    void load(const Request& request, const std::string& unitId);
    void show();

    Event<> started;
    Event<const Reward&> rewarded;
  };

  AdsClient(World& world, Settings settings);
  ~AdsClient() override;
  AdsClient(const AdsClient&) = delete;
  AdsClient& operator=(const AdsClient&) = delete;

  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }

  void initialize(const std::string& appId);
  bool initialized() const { return initialized_; }
  const std::string& appId() const { return appId_; }

  std::shared_ptr<Banner> createBanner(const std::string& unitId, Size size, Position position);
  std::shared_ptr<Interstitial> createInterstitial(const std::string& unitId);
  std::shared_ptr<RewardedVideo> rewardedVideo();
  // The full-width adaptive banner size for the current orientation.
  Size fullWidthAdaptiveSize() const;

  // --- What a window's overlay needs ---
  struct Showing {
    Format format;
    double remainingSeconds;  // until the simulated viewer is done with it
  };
  // The full-screen ad on screen, if any.
  std::optional<Showing> showing() const;
  // The overlay's close button: a rewarded video closed this way earns nothing.
  void closeShowing();
  // The viewer taps the full-screen ad and leaves the game for a moment.
  void clickShowing();
  // The banners on screen, in the order they were created.
  std::vector<const Banner*> displayedBanners() const;
  // The viewer taps a banner on screen; nothing when that banner is no longer displayed.
  void clickBanner(const Banner* banner);

  // --- What tests read back ---
  // The latest loads of every ad, oldest first (the last 64).
  const std::deque<LoadRecord>& loads() const { return loads_; }
  int createdCount(Format format) const { return created_[static_cast<int>(format)]; }
  int shownCount(Format format) const { return shown_[static_cast<int>(format)]; }
  size_t pendingNotifications() const { return pending_.size(); }

  // Raises the notifications that are due (System hook, before the per-frame hooks).
  void preUpdate() override;

 private:
  enum class Note { LoadDone, PlaybackFailed, Opening, Started, Rewarded, Closed, LeftApplication };
  struct Pending {
    double due;
    std::uint64_t seq;
    std::weak_ptr<Ad> ad;
    std::shared_ptr<Ad> hold;  // a presentation keeps its ad until it has reported closing
    Note note;
    std::uint64_t ticket;  // load ticket or presentation id
  };
  struct Presentation {
    std::shared_ptr<Ad> ad;
    std::uint64_t id = 0;
    double endsAt = 0.0;
  };

  double now() const;
  bool networkReachable() const;
  bool fills();
  void queue(Ad& ad, Note note, double due, std::uint64_t ticket, bool hold);
  void recordLoad(Ad& ad, const Request& request);
  void present(Ad& ad);
  void presentNextWaiting();
  void deliver(const Pending& p);
  void finishLoad(Ad& ad, std::uint64_t ticket);
  void watch(const std::shared_ptr<Ad>& ad);

  World& world_;
  Settings settings_;
  bool initialized_ = false;
  std::string appId_;
  std::vector<std::weak_ptr<Ad>> ads_;
  std::shared_ptr<RewardedVideo> rewardedVideo_;
  std::vector<Pending> pending_;
  std::uint64_t nextSeq_ = 1;
  std::uint64_t nextTicket_ = 1;
  std::optional<Presentation> presentation_;
  std::deque<std::shared_ptr<Ad>> waiting_;  // shown while another was on screen
  std::deque<LoadRecord> loads_;
  int created_[3] = {0, 0, 0};
  int shown_[3] = {0, 0, 0};
};

}  // namespace engine
