#include "maker-server/DataPages.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

constexpr std::array<DataPages::Page, 6> kPages { {
    { "step", "home.html", "步数", "QVUploadBraceletStep",
        R"([["setNavigationBarTitle", {"title": "步数", "subTitle": "今日", "tintColorType": 2, "barLineHidden": 1}],
            ["setNavigationBarButtons", [{"buttonId": "refresh", "title": "刷新", "callbackHandlerName": "pageButtonTapped"},
                                         {"buttonId": "share", "imageUrl": "@ORIGIN@/icons/2f7cf6.png", "callbackHandlerName": "pageButtonTapped"}]],
            ["closeWebViewBounces", {"isBounces": false}]])",
        false },
    { "sleep", "home.html", "睡眠", "QVUploadBraceletSleep",
        R"([["setNavigationBarTitle", {"title": "睡眠"}],
            ["setNavigationBarConfig", {"title": "睡眠", "subTitle": "昨晚", "tintColorType": 1, "barLineHidden": 1,
                                        "color": {"red": 38, "green": 50, "blue": 110, "alpha": 255},
                                        "titleCallback": [{"callbackHandlerName": "titleMiddleClickHandler"}]}]])",
        false },
    { "heartRate", "home.html", "心率", "QVSyncHeartRate",
        R"([["setNavigationBarTitle", {"title": "心率"}],
            ["setNavigationBarTintColorType", 2],
            ["setBarLineHidden", false],
            ["setNavigationBarColor", {"red": 255, "green": 236, "blue": 236, "alpha": 255}]])",
        false },
    { "aerobic", "home.html", "有氧运动", "QVUploadRunRecord",
        R"([["setNavigationBarTitle", {"title": "有氧运动"}],
            ["setWebViewTopPadding", 72]])",
        true },
    { "bloodpressure", "home.html", "血压", "QVUploadBpData",
        R"([["setNavigationBarTitle", {"title": "血压"}],
            ["setNavigationBarConfig", {"backButtonType": 2, "tintColorType": 2}],
            ["setNavigationBarButtons", [{"buttonId": "history", "title": "历史", "callbackHandlerName": "pageButtonTapped"}]]])",
        false },
    { "weight", "perfect.html", "体重", "QVUploadBtDeviceWeight",
        R"([["setNavigationBarTitle", {"title": "体重", "subTitle": "最近一次"}],
            ["setNavigationBarButtons", [{"buttonId": "close", "imageUrl": "localImage://ic_close_black", "callbackHandlerName": "pageButtonTapped"}]]])",
        false },
} };

constexpr std::string_view kTemplate = R"HTML(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, user-scalable=no">
<title>@TITLE@</title>
<style>
body { font-family: "Noto Sans CJK SC", sans-serif; margin: 0; padding: 16px; background: #f4f5f7; color: #222; }
h1 { font-size: 20px; margin: 0 0 12px; }
.card { background: #fff; border-radius: 10px; padding: 12px 14px; margin-bottom: 10px; }
.record { font-size: 13px; color: #555; border-top: 1px solid #eee; padding: 6px 0; word-break: break-all; }
.record:first-child { border-top: none; }
button { font-size: 15px; padding: 8px 14px; margin-right: 8px; border: none; border-radius: 6px; background: #2f7cf6; color: #fff; }
.share { display: flex; align-items: center; font-size: 13px; color: #555; }
.share img { width: 84px; height: 84px; margin-right: 12px; }
</style>
</head>
<body data-page="@NAME@">
<h1 id="title">@TITLE@</h1>
<div class="card" id="summary">加载中…</div>
<div class="card" id="records"></div>
<div class="card share"><img id="shareCode" alt=""><span>扫码在手机上查看@TITLE@</span></div>
<button id="details">详情</button><button id="back">返回</button>
<script>
(function () {
  var config = @CONFIG@;
  var query = new URLSearchParams(window.location.search);
  // Read by tests through the web view: what the bridge and the server have done.
  var state = window.qvPage = { name: config.name, bridge: false, setUpDone: false, shows: 0, hides: 0, replies: {}, records: null, error: null,
                                buttons: [], titleTaps: 0 };

  function cookie(name) {
    var parts = document.cookie ? document.cookie.split(';') : [];
    for (var i = 0; i < parts.length; i++) {
      var pair = parts[i].trim().split('=');
      if (pair[0] === name) return decodeURIComponent(pair.slice(1).join('='));
    }
    return '';
  }
  function accessToken() { return query.get('accessToken') || cookie('accessToken'); }
  function call(name, data, done) {
    if (!state.bridge) return;
    window.QVJavascriptBridge.callHandler(name, data, function (reply) {
      state.replies[name] = reply;
      if (done) done(reply);
    });
  }
  function text(record) {
    var keys = Object.keys(record).filter(function (key) { return key !== 'userId'; });
    return keys.map(function (key) { return key + ': ' + JSON.stringify(record[key]); }).join(', ');
  }
  function render(list) {
    var summary = document.getElementById('summary');
    var box = document.getElementById('records');
    summary.textContent = list.length ? config.title + ' 共 ' + list.length + ' 条记录' : '暂无' + config.title + '数据';
    box.textContent = '';
    list.slice(-20).reverse().forEach(function (record) {
      var row = document.createElement('div');
      row.className = 'record';
      row.textContent = text(record);
      box.appendChild(row);
    });
  }
  function showWait() { if (config.usesHudLoading) call('hudLoading', 1); else call('showLoading'); }
  function hideWait() { if (config.usesHudLoading) call('hudLoading', 0); else call('hideLoading'); }
  function withOrigin(value) {
    if (typeof value === 'string') return value.split('@ORIGIN@').join(window.location.origin);
    if (Array.isArray(value)) return value.map(withOrigin);
    if (value && typeof value === 'object') {
      var copy = {};
      Object.keys(value).forEach(function (key) { copy[key] = withOrigin(value[key]); });
      return copy;
    }
    return value;
  }
  function load() {
    showWait();
    var xhr = new XMLHttpRequest();
    xhr.open('GET', config.recordsPath + '?name=' + encodeURIComponent(config.requestName) + '&accessToken=' + encodeURIComponent(accessToken()));
    xhr.onload = function () {
      hideWait();
      var reply = null;
      try { reply = JSON.parse(xhr.responseText); } catch (e) { reply = null; }
      if (reply && reply.code === 200 && reply.data && Array.isArray(reply.data.list)) {
        state.records = reply.data.list;
        render(reply.data.list);
      } else {
        state.error = reply && reply.msg ? reply.msg : 'bad reply';
        document.getElementById('summary').textContent = '加载失败';
      }
    };
    xhr.onerror = function () {
      hideWait();
      state.error = 'network';
      document.getElementById('summary').textContent = '网络异常';
    };
    xhr.send();
  }
  function setUp(bridge) {
    if (state.bridge) return;
    state.bridge = true;
    bridge.registerHandler('onShow', function (data, respond) {
      state.shows++;
      load();
      if (respond) respond({ code: 1 });
    });
    bridge.registerHandler('onHideOrClose', function (data, respond) {
      state.hides++;
      if (respond) respond({ code: 1 });
    });
    bridge.registerHandler('pageButtonTapped', function (buttonId, respond) {
      state.buttons.push(buttonId);
      if (respond) respond({ code: 1 });
    });
    bridge.registerHandler('titleMiddleClickHandler', function () { state.titleTaps++; });
    bridge.registerHandler('shareCallback', function (data) { state.shareCode = data ? data.code : null; });
    var pending = config.setUpCalls.length;
    config.setUpCalls.forEach(function (entry) {
      call(entry[0], withOrigin(entry[1]), function () {
        if (--pending === 0) state.setUpDone = true;
      });
    });
  }

  window.QVJavascriptBridgeDidSetUp = setUp;
  if (window.QVJavascriptBridge) setUp(window.QVJavascriptBridge);
  document.getElementById('back').onclick = function () { call('popViewController'); };
  document.getElementById('details').onclick = function () {
    call('pushViewController', { viewType: 'showSportView', data: { page: config.name }, shouldCloseWebViewControllerAfterPush: false });
  };
  window.shareSuccess = function (code) { state.shared = code; };
  // Without the tokens of the query: the card is for showing the page to others.
  var shareLink = window.location.origin + window.location.pathname;
  document.getElementById('shareCode').src = '/icons/qr.png?text=' + encodeURIComponent(shareLink);
  load();
})();
</script>
</body>
</html>
)HTML";

std::string replaceAll(std::string text, std::string_view from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::span<const DataPages::Page> DataPages::pages()
{
    return kPages;
}

const DataPages::Page* DataPages::match(std::string_view path)
{
    for (auto& page : kPages) {
        std::string prefix = "/" + std::string(page.name) + "/";
        std::string suffix = "/" + std::string(page.file);
        if (path.size() <= prefix.size() + suffix.size() || path.substr(0, prefix.size()) != prefix
            || path.substr(path.size() - suffix.size()) != suffix)
            continue;
        auto version = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
        if (version.find('/') == std::string_view::npos)
            return &page;
    }
    return nullptr;
}

std::string DataPages::html(const Page& page)
{
    nlohmann::json config {
        { "name", page.name },
        { "title", page.title },
        { "requestName", page.requestName },
        { "recordsPath", kRecordsPath },
        { "setUpCalls", nlohmann::json::parse(page.setUpCalls) },
        { "usesHudLoading", page.usesHudLoading },
    };
    // Escaped so that no text of the config can close the script element.
    auto configText = replaceAll(config.dump(), "</", "<\\/");
    auto text = replaceAll(std::string(kTemplate), "@CONFIG@", configText);
    text = replaceAll(text, "@NAME@", std::string(page.name));
    return replaceAll(text, "@TITLE@", std::string(page.title));
}

std::string DataPages::warmUpHtml()
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>warm-up</title></head><body></body></html>\n";
}
