// The simulated ad network's loads, presentations and notification queue.
#include "engine/platform/AdsClient.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/AppConfig.h"
#include "engine/platform/DeviceProfile.h"

namespace engine {

namespace {

// Simulates an ad network inside the game. Loads, shows and clicks call no listener themselves:
// they queue notes with a due time, and preUpdate delivers these in order against the world's
// unscaled clock. Tickets tie a note to its load or presentation, so answers to a replaced load
// are dropped. One full-screen ad at a time occupies presentation_; others line up in waiting_ and
// come up when it closes. Load notes refer to their ad weakly, while the other notes keep it alive
// until delivered.
constexpr size_t kLoadHistory = 64;

const char* formatName(AdsClient::Format f) {
  switch (f) {
    case AdsClient::Format::Banner:
      return "banner";
    case AdsClient::Format::Interstitial:
      return "interstitial";
    case AdsClient::Format::RewardedVideo:
      return "rewarded video";
  }
  return "ad";
}

// A number of the settings, kept within [min, max]; a value of the wrong kind or out of
// range is named in the log so a typo in app.json does not go unnoticed.
double settingNumber(const AppConfig& config, const std::string& key, double fallback, double min, double max) {
  const std::string path = "ads/" + key;
  const auto* node = config.node(path);
  // A missing key is normal and stays silent; only a present but unusable value is logged.
  if (!node) return fallback;
  if (!node->is_number()) {
    spdlog::error("App settings: {} is not a number; using {}", path, fallback);
    return fallback;
  }
  const double v = node->get<double>();
  if (v < min || v > max) {
    // A fillRate of 1.5 is logged and becomes 1.
    const double clamped = std::clamp(v, min, max);
    spdlog::error("App settings: {} = {} is out of range; using {}", path, v, clamped);
    return clamped;
  }
  return v;
}

}  // namespace

// --- Settings --------------------------------------------------------------------------

std::optional<AdsClient::RewardedOutcome> AdsClient::parseOutcome(std::string_view text) {
  // The match is exact and case-sensitive; other text gives no value, so the caller chooses the
  // fallback.
  if (text == "watched") return RewardedOutcome::Watched;
  if (text == "closed") return RewardedOutcome::Closed;
  if (text == "failed") return RewardedOutcome::Failed;
  return std::nullopt;
}

const char* AdsClient::outcomeName(RewardedOutcome outcome) {
  switch (outcome) {
    case RewardedOutcome::Watched:
      return "watched";
    case RewardedOutcome::Closed:
      return "closed";
    case RewardedOutcome::Failed:
      return "failed";
  }
  return "watched";
}

AdsClient::Settings AdsClient::settingsFrom(const AppConfig& config) {
  Settings s;
  // Each field's default in Settings doubles as its fallback, so an empty configuration leaves s
  // unchanged.
  s.fillRate = settingNumber(config, "fillRate", s.fillRate, 0.0, 1.0);
  s.loadLatency = settingNumber(config, "loadLatency", s.loadLatency, 0.0, 600.0);
  s.interstitialSeconds = settingNumber(config, "interstitialSeconds", s.interstitialSeconds, 0.0, 600.0);
  s.rewardedSeconds = settingNumber(config, "rewardedSeconds", s.rewardedSeconds, 0.0, 600.0);
  // The 1e9 limit keeps the cast within a 32-bit int. Fractions are cut off, so 2.7 becomes 2.
  s.rewardAmount = static_cast<int>(settingNumber(config, "rewardAmount", s.rewardAmount, 0.0, 1e9));
  s.rewardType = config.text("ads/rewardType", s.rewardType);
  if (config.node("ads/rewardedOutcome")) {
    const std::string text = config.text("ads/rewardedOutcome");
    if (auto outcome = parseOutcome(text))
      s.rewardedOutcome = *outcome;
    else
      spdlog::error("App settings: ads/rewardedOutcome \"{}\" is not watched, closed or failed; using watched", text);
  }
  return s;
}

// --- Requests --------------------------------------------------------------------------

AdsClient::RequestBuilder& AdsClient::RequestBuilder::addTestDevice(std::string id) {
  request_.testDevices.push_back(std::move(id));
  return *this;
}
AdsClient::RequestBuilder& AdsClient::RequestBuilder::addKeyword(std::string keyword) {
  request_.keywords.push_back(std::move(keyword));
  return *this;
}
AdsClient::RequestBuilder& AdsClient::RequestBuilder::setGender(Gender gender) {
  request_.gender = gender;
  return *this;
}
AdsClient::RequestBuilder& AdsClient::RequestBuilder::setBirthday(Date date) {
  request_.birthday = date;
  return *this;
}
AdsClient::RequestBuilder& AdsClient::RequestBuilder::tagForChildDirectedTreatment(bool childDirected) {
  request_.childDirected = childDirected;
  return *this;
}
AdsClient::RequestBuilder& AdsClient::RequestBuilder::addExtra(std::string key, std::string value) {
  // Repeating a key replaces its value, unlike keywords and test devices, which accumulate.
  request_.extras[std::move(key)] = std::move(value);
  return *this;
}

// --- Ad objects --------------------------------------------------------------------------

AdsClient::Ad::Ad(AdsClient& client, Format format, std::string unitId)
    : client_(client), format_(format), unitId_(std::move(unitId)) {}

void AdsClient::Ad::startLoad(const Request& request) {
  if (destroyed_) {
    spdlog::warn("Ads client: load of a destroyed {} ignored", formatName(format_));
    return;
  }
  lastRequest_ = request;
  // A banner keeps its current content while it fetches the next one.
  if (format_ != Format::Banner) loaded_ = false;
  loading_ = true;
  // The new ticket makes an earlier load's answer stale. If loads 7 and 8 are both in flight,
  // finishLoad ignores 7 and only 8 counts.
  loadTicket_ = client_.nextTicket_++;
  client_.recordLoad(*this, request);
  // Even with zero latency the answer arrives through preUpdate, not inside this call. Without a
  // hold, a load in flight does not keep a dropped ad alive.
  client_.queue(*this, Note::LoadDone, client_.now() + client_.settings_.loadLatency, loadTicket_, false);
}

// Queued load answers need no removal, since finishLoad checks destroyed_ and ignores them.
void AdsClient::Ad::markDestroyed() {
  destroyed_ = true;
  loading_ = false;
  loaded_ = false;
}

AdsClient::Banner::Banner(AdsClient& client, std::string unitId, Size size, Position position)
    : Ad(client, Format::Banner, std::move(unitId)), size_(size), position_(position) {}

void AdsClient::Banner::click() {
  if (!displayed()) return;
  // All three notes share one due time, so their queue order decides that opening comes first and
  // closed last. Ticket 0 is passed because no load or presentation is behind them.
  client_.queue(*this, Note::Opening, client_.now(), 0, true);
  client_.queue(*this, Note::LeftApplication, client_.now(), 0, true);
  client_.queue(*this, Note::Closed, client_.now(), 0, true);
}

void AdsClient::Interstitial::show() {
  if (destroyed() || !isLoaded()) {
    spdlog::warn("Ads client: interstitial is not ready to show");
    return;
  }
  // present clears the loaded state, so a second show needs another load first.
  client_.present(*this);
}

void AdsClient::RewardedVideo::load(const Request& request, const std::string& unitId) {
  // The shared object serves whichever unit the latest load names.
  setUnitId(unitId);
  // The new ticket also drops the answer for a unit requested earlier and not yet answered.
  startLoad(request);
}

void AdsClient::RewardedVideo::show() {
  if (!isLoaded()) {
    spdlog::warn("Ads client: rewarded video is not ready to show");
    return;
  }
  client_.present(*this);
}

// --- The client ----------------------------------------------------------------------------

AdsClient::AdsClient(World& world, Settings settings) : world_(world), settings_(std::move(settings)) {
  spdlog::info("Ads client: fill rate {}, load latency {} s, rewarded videos end {}", settings_.fillRate,
               settings_.loadLatency, outcomeName(settings_.rewardedOutcome));
}

AdsClient::~AdsClient() {
  // Pending answers may hold ads whose listeners belong to the game; they go first.
  pending_.clear();
  waiting_.clear();
  presentation_.reset();
}

// Unscaled time keeps loads and ads running while the game is paused or slowed down.
double AdsClient::now() const { return world_.time().unscaledTime; }

bool AdsClient::networkReachable() const {
  const auto* device = world_.service<DeviceProfile>();
  // Without a device profile the network counts as reachable.
  return !device || device->networkReachable;
}

bool AdsClient::fills() {
  // The two extremes are settled without drawing, so they leave the world's random sequence
  // untouched. A rate of 0.25 fills when the draw is below 0.25.
  if (settings_.fillRate >= 1.0) return true;
  if (settings_.fillRate <= 0.0) return false;
  return world_.random().value() < settings_.fillRate;
}

void AdsClient::initialize(const std::string& appId) {
  appId_ = appId;
  initialized_ = true;
  spdlog::info("Ads client: initialised for app {}", appId);
}

void AdsClient::watch(const std::shared_ptr<Ad>& ad) {
  // Pruned on each creation so the list does not grow with ads the game has dropped; ads_ holds
  // weak references and keeps none alive.
  std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
  ads_.push_back(ad);
  ++created_[static_cast<int>(ad->format())];
}

std::shared_ptr<AdsClient::Banner> AdsClient::createBanner(const std::string& unitId, Size size, Position position) {
  // Shared ownership is required: queue takes weak and shared references from the ad itself.
  auto banner = std::make_shared<Banner>(*this, unitId, size, position);
  watch(banner);
  return banner;
}

std::shared_ptr<AdsClient::Interstitial> AdsClient::createInterstitial(const std::string& unitId) {
  auto interstitial = std::make_shared<Interstitial>(*this, unitId);
  watch(interstitial);
  return interstitial;
}

std::shared_ptr<AdsClient::RewardedVideo> AdsClient::rewardedVideo() {
  if (!rewardedVideo_) {
    // The client holds this one strongly, so every caller gets the same object and its listeners
    // last between calls.
    rewardedVideo_ = std::make_shared<RewardedVideo>(*this);
    watch(rewardedVideo_);
  }
  return rewardedVideo_;
}

AdsClient::Size AdsClient::fullWidthAdaptiveSize() const {
  const int w = std::max(1, settings_.screenWidth);
  const int h = std::max(1, settings_.screenHeight);
  // An anchored adaptive banner takes about 15 % of the short side, between 50 and 90.
  const int height = std::clamp(std::min(w, h) * 15 / 100, 50, 90);
  return {w, height};
}

void AdsClient::recordLoad(Ad& ad, const Request& request) {
  // Recorded when requested, whatever the outcome. The 65th entry pushes out the oldest.
  loads_.push_back({ad.format(), ad.unitId(), request});
  while (loads_.size() > kLoadHistory) loads_.pop_front();
}

void AdsClient::queue(Ad& ad, Note note, double due, std::uint64_t ticket, bool hold) {
  // The sequence number breaks ties between equal due times and lets preUpdate tell old notes from
  // those added during its pass.
  Pending p{due, nextSeq_++, ad.weak_from_this(), nullptr, note, ticket};
  if (hold) p.hold = ad.shared_from_this();
  pending_.push_back(std::move(p));
}

void AdsClient::present(Ad& ad) {
  ad.loaded_ = false;  // a full-screen ad shows once
  if (presentation_) {
    // One full-screen ad at a time, as on a phone: the next one comes up when this one closes.
    spdlog::info("Ads client: {} waits for the {} on screen", formatName(ad.format()),
                 formatName(presentation_->ad->format()));
    // A waiting ad has no id, end time or shown count yet; it gets them when present runs for it
    // again.
    waiting_.push_back(ad.shared_from_this());
    return;
  }
  ++shown_[static_cast<int>(ad.format())];
  const double t = now();
  const std::uint64_t id = nextTicket_++;
  // A failing video never sets presentation_, so the screen stays free for the next ad, though it
  // has already been counted as shown.
  if (ad.format() == Format::RewardedVideo && settings_.rewardedOutcome == RewardedOutcome::Failed) {
    queue(ad, Note::PlaybackFailed, t, id, true);
    return;
  }
  double length = settings_.interstitialSeconds;
  // An outcome of Closed ends the video halfway: with rewardedSeconds 30 it closes at 15 and no
  // reward is queued.
  if (ad.format() == Format::RewardedVideo)
    length = settings_.rewardedOutcome == RewardedOutcome::Closed ? settings_.rewardedSeconds / 2.0
                                                                  : settings_.rewardedSeconds;
  presentation_ = Presentation{ad.shared_from_this(), id, t + length};
  queue(ad, Note::Opening, t, id, true);
  if (ad.format() == Format::RewardedVideo) {
    queue(ad, Note::Started, t, id, true);
    // Queued before Closed with the same due time, so the reward arrives first.
    if (settings_.rewardedOutcome == RewardedOutcome::Watched) queue(ad, Note::Rewarded, t + length, id, true);
  }
  queue(ad, Note::Closed, t + length, id, true);
}

std::optional<AdsClient::Showing> AdsClient::showing() const {
  if (!presentation_) return std::nullopt;
  // The end may have passed while its note still waits for preUpdate, hence the floor at zero.
  return Showing{presentation_->ad->format(), std::max(0.0, presentation_->endsAt - now())};
}

void AdsClient::closeShowing() {
  if (!presentation_) return;
  const std::uint64_t id = presentation_->id;
  // Removes the planned ending, so a video cut short pays no reward and does not close twice.
  // Opening and Started notes stay and are still delivered before the new Closed.
  std::erase_if(pending_, [id](const Pending& p) {
    return p.ticket == id && (p.note == Note::Rewarded || p.note == Note::Closed);
  });
  // Keeps the ad alive past the reset, which drops the presentation's own reference.
  std::shared_ptr<Ad> ad = presentation_->ad;
  presentation_.reset();
  // Carries the old id, which no longer matches a presentation, so its delivery cannot end the ad
  // that comes up next.
  queue(*ad, Note::Closed, now(), id, true);
  presentNextWaiting();
}

void AdsClient::presentNextWaiting() {
  // A video that fails to play puts nothing on screen, so the one after it comes up at once.
  while (!presentation_ && !waiting_.empty()) {
    std::shared_ptr<Ad> next = std::move(waiting_.front());
    waiting_.pop_front();
    present(*next);
  }
}

void AdsClient::clickShowing() {
  // The ad stays on screen; only the notification is sent.
  if (presentation_) queue(*presentation_->ad, Note::LeftApplication, now(), presentation_->id, true);
}

std::vector<const AdsClient::Banner*> AdsClient::displayedBanners() const {
  std::vector<const Banner*> out;
  for (auto& w : ads_)
    if (auto ad = w.lock(); ad && ad->format() == Format::Banner)
      if (auto* banner = static_cast<const Banner*>(ad.get()); banner->displayed()) out.push_back(banner);
  return out;
}

void AdsClient::clickBanner(const Banner* banner) {
  // Looked up among the live ads: the pointer may name a banner the game has let go of since.
  for (auto& w : ads_)
    if (auto ad = w.lock(); ad && ad.get() == banner && ad->format() == Format::Banner)
      static_cast<Banner&>(*ad).click();
}

void AdsClient::preUpdate() {
  // Only what was queued before this pass: a notification's handler that calls the client
  // again hears back in a later frame.
  const std::uint64_t limit = nextSeq_;
  // The small margin absorbs rounding, so a note due right now is not put off by a frame.
  const double t = now() + 1e-9;
  // The search restarts after each delivery because handlers may add or remove pending notes,
  // which would invalidate an iterator kept across the call.
  for (;;) {
    auto next = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (it->seq >= limit || it->due > t) continue;
      // Earliest due time wins, then the lower sequence number, so several notes that fall due in
      // one long frame still arrive in order.
      if (next == pending_.end() || it->due < next->due || (it->due == next->due && it->seq < next->seq)) next = it;
    }
    if (next == pending_.end()) return;
    // Taken out before delivery, so a handler that changes pending_ cannot disturb the note being
    // delivered.
    Pending p = std::move(*next);
    pending_.erase(next);
    deliver(p);
  }
}

void AdsClient::finishLoad(Ad& ad, std::uint64_t ticket) {
  if (ad.destroyed_ || ticket != ad.loadTicket_) return;  // replaced or dropped meanwhile
  ad.loading_ = false;
  // Tested when the answer is due, not at the request: losing the network during the latency still
  // fails the load.
  if (!networkReachable()) {
    if (ad.format() != Format::Banner) ad.loaded_ = false;
    ad.failedToLoad.raise("Network Error");
    return;
  }
  if (!fills()) {
    // A banner that fails to refresh keeps the content it had.
    if (ad.format() != Format::Banner) ad.loaded_ = false;
    ad.failedToLoad.raise("No fill");
    return;
  }
  // Set before the event so that a handler can call show right away.
  ad.loaded_ = true;
  ad.loaded.raise();
}

void AdsClient::deliver(const Pending& p) {
  // Kept alive for the whole delivery: a handler may let go of the ad it hears from.
  std::shared_ptr<Ad> ad = p.hold ? p.hold : p.ad.lock();
  // The game let go of the ad before its load was answered, so nobody is left to tell.
  if (!ad) return;
  switch (p.note) {
    case Note::LoadDone:
      finishLoad(*ad, p.ticket);
      break;
    case Note::PlaybackFailed:
      // Playback failures reach listeners through the same event as failed loads and differ only
      // in the message.
      ad->failedToLoad.raise("Video playback failed");
      break;
    case Note::Opening:
      ad->opening.raise();
      break;
    case Note::Started:
      // The cast holds because present queues Started and Rewarded only for rewarded videos.
      static_cast<RewardedVideo&>(*ad).started.raise();
      break;
    case Note::Rewarded:
      static_cast<RewardedVideo&>(*ad).rewarded.raise(Reward{settings_.rewardType, settings_.rewardAmount});
      break;
    case Note::Closed:
      // Freed before the event, so a handler that shows another ad gets the screen at once, ahead
      // of those waiting. The id check keeps a banner's or an already ended ad's Closed from
      // ending the current presentation.
      if (presentation_ && presentation_->id == p.ticket) presentation_.reset();
      ad->closed.raise();
      // Does nothing if the handler has already put an ad on screen.
      presentNextWaiting();
      break;
    case Note::LeftApplication:
      ad->leftApplication.raise();
      break;
  }
}

}  // namespace engine
