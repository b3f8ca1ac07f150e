/*
 * Finds which health-data page a request path means and builds that page as one self-contained
 * HTML document. A fixed table describes the pages, and one shared template holds their markup,
 * style and script. A path goes through match, which gives a table entry or null, and html turns
 * an entry into a document by putting its data in place of the template's markers. The rest
 * happens in the web view, where the script picks a language, talks to the native app over a
 * bridge if there is one, fetches the records and draws them. The C++ side keeps no state that
 * changes.
 */
#include "maker-server/DataPages.h"

#include "maker-server/DataPageTexts.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

// The fields are name, file, title, requestName, setUpCalls and usesHudLoading. The name does
// several jobs: it is the first path segment in match, and in the script the key of the page's
// builder, accent colour and title text. The script draws a name without a builder with the step
// builder, so a new row needs its own entry in the script's pages object. setUpCalls must be valid
// JSON, a list of pairs of bridge handler and argument, and the script makes the calls in that
// order. The array size has to follow the number of rows.
constexpr std::array<DataPages::Page, 6> kPages { {
    { "step", "home.html", "步数", "QVUploadBraceletStep",
        R"([["setNavigationBarTitle", {"title": "@T:step@", "subTitle": "@T:today@", "tintColorType": 2, "barLineHidden": 1}],
            ["setNavigationBarButtons", [{"buttonId": "refresh", "title": "@T:refresh@", "callbackHandlerName": "pageButtonTapped"},
                                         {"buttonId": "share", "imageUrl": "@ORIGIN@/icons/share-2f7cf6.png", "callbackHandlerName": "pageButtonTapped"}]],
            ["closeWebViewBounces", {"isBounces": false}]])",
        false },
    { "sleep", "home.html", "睡眠", "QVUploadBraceletSleep",
        R"([["setNavigationBarTitle", {"title": "@T:sleep@"}],
            ["setNavigationBarConfig", {"title": "@T:sleep@", "subTitle": "@T:lastNight@", "tintColorType": 1, "barLineHidden": 1,
                                        "color": {"red": 38, "green": 50, "blue": 110, "alpha": 255},
                                        "titleCallback": [{"callbackHandlerName": "titleMiddleClickHandler"}]}]])",
        false },
    { "heartRate", "home.html", "心率", "QVSyncHeartRate",
        R"([["setNavigationBarTitle", {"title": "@T:heartRate@"}],
            ["setNavigationBarTintColorType", 2],
            ["setBarLineHidden", false],
            ["setNavigationBarColor", {"red": 255, "green": 236, "blue": 236, "alpha": 255}]])",
        false },
    { "aerobic", "home.html", "有氧运动", "QVUploadRunRecord",
        R"([["setNavigationBarTitle", {"title": "@T:aerobic@"}],
            ["setWebViewTopPadding", 72]])",
        true },
    { "bloodpressure", "home.html", "血压", "QVUploadBpData",
        R"([["setNavigationBarTitle", {"title": "@T:bloodpressure@"}],
            ["setNavigationBarConfig", {"backButtonType": 2, "tintColorType": 2}],
            ["setNavigationBarButtons", [{"buttonId": "history", "title": "@T:history@", "callbackHandlerName": "pageButtonTapped"}]]])",
        false },
    { "weight", "perfect.html", "体重", "QVUploadBtDeviceWeight",
        R"([["setNavigationBarTitle", {"title": "@T:weight@", "subTitle": "@T:latest@"}],
            ["setNavigationBarButtons", [{"buttonId": "close", "imageUrl": "localImage://ic_close_black", "callbackHandlerName": "pageButtonTapped"}]]])",
        false },
} };

// html fills the markers @CONFIG@, @TEXTS@, @NAME@ and @TITLE@. The script must work with and
// without the bridge: call does nothing until setUp has run. setUp is started by the bridge's
// callback, or at once if the bridge is already there, and state.bridge makes a second run return
// early. Handlers are registered before the set-up calls go out, so the native side can use them
// from then on. The load at the end does not wait for the bridge, and onShow loads again, so
// requests can overlap; state.loading counts those still out.
constexpr std::string_view kTemplate = R"HTML(<!DOCTYPE html>
<html lang="zh-Hans">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, user-scalable=no">
<title>@TITLE@</title>
<style>
body { font-family: "Noto Sans CJK SC", "Noto Sans", sans-serif; margin: 0; padding: 12px 14px 20px; background: #f2f4f7; color: #1f2329; }
.card { background: #fff; border-radius: 14px; padding: 14px 16px; margin-bottom: 12px; box-shadow: 0 1px 2px rgba(0, 0, 0, 0.04); }
.hero .caption { font-size: 13px; color: #8a9099; margin-bottom: 6px; }
.hero .main { display: flex; flex-wrap: wrap; align-items: baseline; gap: 0 6px; }
/* A figure and its unit never break inside: what does not fit goes to the next line. */
.hero .main .value { font-size: 40px; font-weight: 700; letter-spacing: -0.5px; color: var(--accent); white-space: nowrap; }
.hero .main .unit { font-size: 15px; color: #5c636e; white-space: nowrap; }
.hero .chip { display: inline-block; margin-left: 8px; padding: 2px 8px; border-radius: 10px; font-size: 12px; color: #fff; background: var(--accent); }
.figures { display: flex; flex-wrap: wrap; gap: 8px 12px; margin-top: 12px; border-top: 1px solid #eef0f3; padding-top: 10px; }
/* As wide as its longest word at least: a row too narrow for all of them wraps. */
.figure { flex: 1 1 0; min-width: min-content; }
.figure .label { font-size: 12px; color: #8a9099; }
.figure .value { font-size: 18px; font-weight: 600; margin-top: 2px; white-space: nowrap; }
.figure .unit { font-size: 12px; color: #8a9099; margin-left: 2px; font-weight: 400; }
.status { font-size: 15px; color: #8a9099; text-align: center; padding: 18px 0; }
h2 { font-size: 15px; margin: 0 0 8px; font-weight: 600; }
svg { display: block; width: 100%; height: auto; }
svg text { font-size: 10px; fill: #8a9099; }
.legend { display: flex; flex-wrap: wrap; gap: 12px; font-size: 12px; color: #5c636e; margin-top: 6px; }
.legend i { display: inline-block; width: 10px; height: 10px; border-radius: 3px; margin-right: 4px; vertical-align: -1px; }
.row { display: flex; align-items: center; padding: 10px 0; border-top: 1px solid #eef0f3; }
.row:first-of-type { border-top: none; }
.row .what { flex: 1; min-width: 0; }
.row .main { font-size: 15px; }
.row .sub { font-size: 12px; color: #8a9099; margin-top: 2px; }
.row .amount { font-size: 16px; font-weight: 600; text-align: right; white-space: nowrap; }
.row .amount .unit { font-size: 12px; color: #8a9099; font-weight: 400; margin-left: 2px; }
.share { display: flex; align-items: center; font-size: 13px; color: #5c636e; }
.share img { width: 72px; height: 72px; margin-right: 12px; }
.actions { display: flex; gap: 10px; }
button { flex: 1; font-size: 15px; padding: 10px 14px; border: none; border-radius: 20px; background: var(--accent); color: #fff; }
button.plain { background: #fff; color: var(--accent); border: 1px solid var(--accent); }
@media (max-width: 359px) { .hero .main .value { font-size: 32px; } }
</style>
</head>
<body data-page="@NAME@">
<div class="card hero" id="summary"><div class="status" id="status"></div></div>
<div class="card" id="chartCard" hidden><h2 id="chartTitle"></h2><div id="chart"></div><div class="legend" id="legend"></div></div>
<div class="card" id="records" hidden></div>
<div class="card share"><img id="shareCode" alt=""><span id="shareText"></span></div>
<div class="actions"><button id="details"></button><button id="back" class="plain"></button></div>
<script>
(function () {
  var config = @CONFIG@;
  var texts = @TEXTS@;
  var query = new URLSearchParams(window.location.search);
  // Read by tests through the web view: what the bridge and the server have done.
  var state = window.qvPage = { name: config.name, bridge: false, setUpDone: false, shows: 0, hides: 0, replies: {}, records: null, error: null,
                                // Record requests still out.
                                loading: 0, buttons: [], titleTaps: 0, language: null };
  var accents = { step: '#2f7cf6', sleep: '#5b5fc7', heartRate: '#e5484d', aerobic: '#12a594', bloodpressure: '#d6409f', weight: '#f76b15' };
  var accent = accents[config.name] || '#2f7cf6';
  document.body.style.setProperty('--accent', accent);

  function cookie(name) {
    var parts = document.cookie ? document.cookie.split(';') : [];
    for (var i = 0; i < parts.length; i++) {
      var pair = parts[i].trim().split('=');
      if (pair[0] === name) return decodeURIComponent(pair.slice(1).join('='));
    }
    return '';
  }
  // "zh-TW" and "zh-Hant-HK" are Traditional Chinese, any other Chinese Simplified.
  function supported(tag) {
    if (!tag) return null;
    tag = String(tag).replace(/_/g, '-').toLowerCase();
    if (tag.indexOf('zh') === 0) return /hant|-tw|-hk|-mo/.test(tag) ? 'zh-Hant' : 'zh-Hans';
    var base = tag.split('-')[0];
    return ['en', 'ko', 'ru', 'uk'].indexOf(base) >= 0 ? base : null;
  }
  // The app's language as the page is told it, else the web view's own.
  function pickLanguage() {
    var wanted = [query.get('lang'), query.get('language'), cookie('lang'), cookie('language')]
      .concat(navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language]);
    for (var i = 0; i < wanted.length; i++) {
      var language = supported(wanted[i]);
      if (language) return language;
    }
    return 'en';
  }
  var lang = state.language = pickLanguage();
  document.documentElement.lang = lang;
  function t(key, filler) {
    var text = (texts[lang] && texts[lang][key]) || texts.en[key] || key;
    return filler === undefined ? text : text.split('{n}').join(filler);
  }
  var title = t(config.name);
  document.title = title;

  function num(value) { var n = Number(value); return isFinite(n) ? n : 0; }
  function nf(value, digits) {
    return new Intl.NumberFormat(lang, { minimumFractionDigits: digits || 0, maximumFractionDigits: digits || 0 }).format(value);
  }
  function timeText(date) { return new Intl.DateTimeFormat(lang, { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' }).format(date); }
  function sameDay(a, b) { return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate(); }
  function dayText(date) {
    var today = new Date();
    var yesterday = new Date(today.getFullYear(), today.getMonth(), today.getDate() - 1);
    if (sameDay(date, today)) return t('today');
    if (sameDay(date, yesterday)) return t('yesterday');
    return new Intl.DateTimeFormat(lang, { month: 'short', day: 'numeric' }).format(date);
  }
  function dateTimeText(date) { return dayText(date) + ' ' + timeText(date); }
  function durationText(minutes) {
    minutes = Math.round(minutes);
    var hours = Math.floor(minutes / 60);
    var rest = minutes % 60;
    return hours > 0 ? nf(hours) + '\u00a0' + t('unitH') + ' ' + nf(rest) + '\u00a0' + t('unitMin') : nf(rest) + '\u00a0' + t('unitMin');
  }
  // "yyyy-MM-dd HH:mm:ss" in the phone's own time.
  function textDate(text) {
    var m = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})(?::(\d{2}))?/.exec(String(text || ''));
    return m ? new Date(+m[1], m[2] - 1, +m[3], +m[4], +m[5], +(m[6] || 0)) : null;
  }
  function msDate(value) { var n = num(value); return n > 0 ? new Date(n) : null; }
  // Two hexadecimal digits per value.
  function hexList(text) {
    var out = [];
    text = String(text || '');
    for (var i = 0; i + 1 < text.length; i += 2) {
      var value = parseInt(text.substr(i, 2), 16);
      if (!isNaN(value)) out.push(value);
    }
    return out;
  }
  function byTime(key) { return function (a, b) { return a[key] - b[key]; }; }
  function esc(text) {
    return String(text).replace(/[&<>"]/g, function (c) { return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]; });
  }

  // Charts: 340 x 170 drawing units, plot area inside the margins.
  var W = 340, H = 170, L = 30, R = 8, T = 10, B = 22;
  function svg(body) { return '<svg viewBox="0 0 ' + W + ' ' + H + '" xmlns="http://www.w3.org/2000/svg">' + body + '</svg>'; }
  function yAxis(low, high, steps, format) {
    var out = '';
    for (var i = 0; i <= steps; i++) {
      var value = low + (high - low) * i / steps;
      var y = H - B - (H - B - T) * i / steps;
      out += '<line x1="' + L + '" x2="' + (W - R) + '" y1="' + y + '" y2="' + y + '" stroke="#eef0f3"/>';
      out += '<text x="' + (L - 4) + '" y="' + (y + 3) + '" text-anchor="end">' + esc(format(value)) + '</text>';
    }
    return out;
  }
  function xLabel(x, text, anchor) {
    return '<text x="' + x + '" y="' + (H - 6) + '" text-anchor="' + (anchor || 'middle') + '">' + esc(text) + '</text>';
  }
  function niceTop(value) {
    if (value <= 0) return 10;
    var magnitude = Math.pow(10, Math.floor(Math.log10(value)));
    var steps = [1, 2, 2.5, 5, 10];
    for (var i = 0; i < steps.length; i++) if (steps[i] * magnitude >= value) return steps[i] * magnitude;
    return 10 * magnitude;
  }
  function barChart(values, labels) {
    var top = niceTop(Math.max.apply(null, values.concat([1])));
    var width = (W - L - R) / values.length;
    var out = yAxis(0, top, 2, function (v) { return nf(v); });
    values.forEach(function (value, i) {
      var height = (H - B - T) * value / top;
      var x = L + i * width + width * 0.18;
      out += '<rect x="' + x.toFixed(1) + '" y="' + (H - B - height).toFixed(1) + '" width="' + (width * 0.64).toFixed(1) + '" height="' + height.toFixed(1)
        + '" rx="2" fill="' + accent + '"/>';
      if (labels[i]) out += xLabel(L + i * width + width / 2, labels[i]);
    });
    return svg(out);
  }
  // series: [{ points: [{ x: 0..1, y }], colour }]
  function lineChart(series, low, high, xLabels) {
    var out = yAxis(low, high, 2, function (v) { return nf(v); });
    series.forEach(function (line) {
      var path = line.points.map(function (p, i) {
        var x = L + (W - L - R) * p.x;
        var y = H - B - (H - B - T) * (p.y - low) / (high - low);
        return (i ? 'L' : 'M') + x.toFixed(1) + ' ' + y.toFixed(1);
      }).join(' ');
      out += '<path d="' + path + '" fill="none" stroke="' + line.colour + '" stroke-width="2" stroke-linejoin="round"/>';
      if (line.points.length <= 40) {
        line.points.forEach(function (p) {
          out += '<circle cx="' + (L + (W - L - R) * p.x).toFixed(1) + '" cy="' + (H - B - (H - B - T) * (p.y - low) / (high - low)).toFixed(1)
            + '" r="2.5" fill="#fff" stroke="' + line.colour + '" stroke-width="1.5"/>';
        });
      }
    });
    xLabels.forEach(function (label) { out += xLabel(L + (W - L - R) * label.x, label.text, label.anchor); });
    return svg(out);
  }
  function range(values, pad) {
    var low = Math.min.apply(null, values), high = Math.max.apply(null, values);
    low = Math.floor((low - pad) / pad) * pad;
    high = Math.ceil((high + pad) / pad) * pad;
    return [low, high === low ? low + pad : high];
  }

  // Every page gives: caption, main figure, more figures, a chart and the rows, newest first.
  var pages = {};
  pages.step = function (list) {
    var items = list.map(function (r) { return { time: msDate(r.measurementTime), steps: num(r.step), kcal: num(r.calories), metres: num(r.distance) }; })
      .filter(function (x) { return x.time; }).sort(byTime('time'));
    if (!items.length) return null;
    var day = items[items.length - 1].time;
    var todays = items.filter(function (x) { return sameDay(x.time, day); });
    var hours = [], steps = 0, kcal = 0, metres = 0;
    for (var h = 0; h < 24; h++) hours.push(0);
    todays.forEach(function (x) { hours[x.time.getHours()] += x.steps; steps += x.steps; kcal += x.kcal; metres += x.metres; });
    return {
      caption: dayText(day),
      main: { value: nf(steps), unit: t('unitSteps') },
      figures: [{ label: t('calories'), value: nf(kcal, 1), unit: t('unitKcal') }, { label: t('distance'), value: nf(metres / 1000, 2), unit: t('unitKm') }],
      chartTitle: t('stepsPerHour'),
      chart: barChart(hours, hours.map(function (v, i) { return i % 6 === 0 ? String(i).padStart(2, '0') + ':00' : ''; })),
      rows: todays.slice().reverse().map(function (x) {
        return { main: timeText(x.time), sub: nf(x.kcal, 1) + '\u00a0' + t('unitKcal') + ' · ' + nf(x.metres / 1000, 2) + '\u00a0' + t('unitKm'), value: nf(x.steps), unit: t('unitSteps') };
      })
    };
  };
  var stages = [
    { key: 'awake', colour: '#f5a524', level: 3 },
    { key: 'rem', colour: '#8e7cf0', level: 2 },
    { key: 'light', colour: '#6f9cf7', level: 1 },
    { key: 'deep', colour: '#3f3d9e', level: 0 }
  ];
  // The band's sleep levels: 1 deep, 2 light, 3 REM; anything else is time awake.
  function stageOf(level) { return level === 1 ? 'deep' : level === 2 ? 'light' : level === 3 ? 'rem' : 'awake'; }
  pages.sleep = function (list) {
    var items = list.map(function (r) {
      var levels = hexList(r.levelSet), unit = num(r.timeUnit) || 5, start = textDate(r.measurementDate);
      return { start: start, levels: levels, unit: unit, end: start ? new Date(start.getTime() + levels.length * unit * 60000) : null };
    }).filter(function (x) { return x.start && x.levels.length; }).sort(byTime('start'));
    if (!items.length) return null;
    var last = items[items.length - 1];
    // One night: the latest record and those that ended within 16 hours before it started.
    var night = items.filter(function (x) { return last.start - x.end <= 16 * 3600000; });
    var minutes = { deep: 0, light: 0, rem: 0, awake: 0 }, segments = [];
    night.forEach(function (x) {
      x.levels.forEach(function (level, i) {
        var stage = stageOf(level), from = x.start.getTime() + i * x.unit * 60000;
        minutes[stage] += x.unit;
        var previous = segments[segments.length - 1];
        if (previous && previous.stage === stage && previous.to === from) previous.to = from + x.unit * 60000;
        else segments.push({ stage: stage, from: from, to: from + x.unit * 60000 });
      });
    });
    var begin = night[0].start.getTime(), finish = night[night.length - 1].end.getTime();
    // A band per stage, awake on top; the legend names them.
    var rowHeight = (H - B - T) / 4, out = '';
    stages.forEach(function (s, i) {
      out += '<rect x="' + L + '" y="' + (T + rowHeight * i + 1) + '" width="' + (W - L - R) + '" height="' + (rowHeight - 2) + '" fill="#f6f7f9"/>';
    });
    segments.forEach(function (seg) {
      var s = stages.filter(function (x) { return x.key === seg.stage; })[0];
      var x = L + (W - L - R) * (seg.from - begin) / (finish - begin);
      var width = Math.max(1, (W - L - R) * (seg.to - seg.from) / (finish - begin));
      out += '<rect x="' + x.toFixed(1) + '" y="' + (T + rowHeight * (3 - s.level) + 2).toFixed(1) + '" width="' + width.toFixed(1) + '" height="' + (rowHeight - 4).toFixed(1)
        + '" rx="2" fill="' + s.colour + '"/>';
    });
    out += xLabel(L, timeText(new Date(begin)), 'start') + xLabel(W - R, timeText(new Date(finish)), 'end');
    return {
      caption: sameDay(new Date(finish), new Date()) ? t('lastNight') : dayText(new Date(finish)),
      main: { value: durationText(minutes.deep + minutes.light + minutes.rem), unit: t('asleep') },
      figures: ['deep', 'light', 'rem', 'awake'].map(function (key) { return { label: t(key), value: nf(minutes[key]), unit: t('unitMin') }; }),
      chartTitle: t('stages'),
      chart: svg(out),
      legend: stages.slice().reverse().map(function (s) { return { colour: s.colour, text: t(s.key) }; }),
      rows: night.slice().reverse().map(function (x) {
        return { main: timeText(x.start) + ' – ' + timeText(x.end), sub: t('fellAsleep') + ' ' + dateTimeText(x.start) + ' · ' + t('wokeUp') + ' ' + timeText(x.end), value: durationText(x.levels.length * x.unit), unit: '' };
      })
    };
  };
  pages.heartRate = function (list) {
    var items = list.map(function (r) { return { start: textDate(r.measurementDate), rates: hexList(r.heartRates), spacing: num(r.utcOffSet) || 300 }; })
      .filter(function (x) { return x.start && x.rates.length; }).sort(byTime('start'));
    if (!items.length) return null;
    var day = items[items.length - 1].start;
    var todays = items.filter(function (x) { return sameDay(x.start, day); });
    var samples = [];
    todays.forEach(function (x) {
      x.rates.forEach(function (bpm, i) { if (bpm > 0) samples.push({ time: new Date(x.start.getTime() + i * x.spacing * 1000), bpm: bpm }); });
    });
    if (!samples.length) return null;
    var values = samples.map(function (s) { return s.bpm; });
    var sum = values.reduce(function (a, b) { return a + b; }, 0);
    var midnight = new Date(day.getFullYear(), day.getMonth(), day.getDate()).getTime();
    var bounds = range(values, 10);
    return {
      caption: dayText(day) + ' ' + timeText(samples[samples.length - 1].time),
      main: { value: nf(values[values.length - 1]), unit: t('unitBpm') },
      figures: [{ label: t('lowest'), value: nf(Math.min.apply(null, values)), unit: t('unitBpm') },
                { label: t('average'), value: nf(sum / values.length), unit: t('unitBpm') },
                { label: t('highest'), value: nf(Math.max.apply(null, values)), unit: t('unitBpm') }],
      chartTitle: t('hrDay'),
      chart: lineChart([{ colour: accent, points: samples.map(function (s) { return { x: (s.time - midnight) / 86400000, y: s.bpm }; }) }], bounds[0], bounds[1],
        [0, 6, 12, 18, 24].map(function (h) { return { x: h / 24, text: String(h).padStart(2, '0') + ':00', anchor: h === 0 ? 'start' : h === 24 ? 'end' : 'middle' }; })),
      rows: todays.slice().reverse().map(function (x) {
        var own = x.rates.filter(function (v) { return v > 0; });
        return { main: timeText(x.start), sub: t('readings', nf(own.length)),
                 value: own.length ? nf(Math.min.apply(null, own)) + '–' + nf(Math.max.apply(null, own)) : '–', unit: t('unitBpm') };
      })
    };
  };
  function workoutName(type) { return t(type === 1 ? 'running' : type === 2 ? 'walking' : type === 3 ? 'cycling' : 'workout'); }
  pages.aerobic = function (list) {
    var items = list.map(function (r) {
      return { start: textDate(r.startTime), type: num(r.exerciseType), seconds: num(r.exerciseTime), kcal: num(r.calories), metres: num(r.distance), avgHr: num(r.avgHeartRate) };
    }).filter(function (x) { return x.start; }).sort(byTime('start'));
    if (!items.length) return null;
    var latest = items[items.length - 1].start;
    var week = items.filter(function (x) { return latest - x.start < 7 * 86400000; });
    var seconds = 0, kcal = 0;
    week.forEach(function (x) { seconds += x.seconds; kcal += x.kcal; });
    var shown = week.slice(-8);
    return {
      caption: t('thisWeek'),
      main: { value: nf(week.length), unit: t('workouts') },
      figures: [{ label: t('duration'), value: durationText(seconds / 60), unit: '' }, { label: t('calories'), value: nf(kcal), unit: t('unitKcal') }],
      chartTitle: t('kcalPerWorkout'),
      chart: barChart(shown.map(function (x) { return x.kcal; }), shown.map(function (x) { return dayText(x.start); })),
      rows: week.slice().reverse().map(function (x) {
        var sub = dateTimeText(x.start) + ' · ' + durationText(x.seconds / 60);
        if (x.metres > 0) sub += ' · ' + nf(x.metres / 1000, 2) + '\u00a0' + t('unitKm');
        if (x.avgHr > 0) sub += ' · ' + t('avgHr') + ' ' + nf(x.avgHr) + '\u00a0' + t('unitBpm');
        return { main: workoutName(x.type), sub: sub, value: nf(x.kcal), unit: t('unitKcal') };
      })
    };
  };
  // Grades of the common blood-pressure guideline.
  function pressureGrade(sys, dia) {
    if (sys >= 140 || dia >= 90) return { key: 'high2', colour: '#d93025' };
    if (sys >= 130 || dia >= 80) return { key: 'high1', colour: '#f76b15' };
    if (sys >= 120) return { key: 'elevated', colour: '#e5a000' };
    return { key: 'normal', colour: '#30a46c' };
  }
  pages.bloodpressure = function (list) {
    var items = list.map(function (r) { return { time: msDate(r.measurementDate), sys: num(r.systolicPressure), dia: num(r.diastolicPressure), pulse: num(r.heartRate) }; })
      .filter(function (x) { return x.time && x.sys > 0; }).sort(byTime('time'));
    if (!items.length) return null;
    var last = items[items.length - 1], grade = pressureGrade(last.sys, last.dia);
    var shown = items.slice(-20);
    var at = function (i) { return shown.length > 1 ? i / (shown.length - 1) : 0.5; };
    var bounds = range(shown.map(function (x) { return x.sys; }).concat(shown.map(function (x) { return x.dia; })), 20);
    return {
      caption: dateTimeText(last.time),
      main: { value: nf(last.sys) + '/' + nf(last.dia), unit: t('unitMmHg'), chip: { text: t(grade.key), colour: grade.colour } },
      figures: [{ label: t('systolic'), value: nf(last.sys), unit: t('unitMmHg') }, { label: t('diastolic'), value: nf(last.dia), unit: t('unitMmHg') },
                { label: t('pulse'), value: last.pulse ? nf(last.pulse) : '–', unit: t('unitBpm') }],
      chartTitle: t('bpTrend'),
      chart: lineChart([{ colour: accent, points: shown.map(function (x, i) { return { x: at(i), y: x.sys }; }) },
                        { colour: '#7c66dc', points: shown.map(function (x, i) { return { x: at(i), y: x.dia }; }) }], bounds[0], bounds[1],
        [{ x: 0, text: dayText(shown[0].time), anchor: 'start' }, { x: 1, text: dayText(last.time), anchor: 'end' }]),
      legend: [{ colour: accent, text: t('systolic') }, { colour: '#7c66dc', text: t('diastolic') }],
      rows: items.slice(-20).reverse().map(function (x) {
        return { main: dateTimeText(x.time), sub: t(pressureGrade(x.sys, x.dia).key) + (x.pulse ? ' · ' + t('pulse') + ' ' + nf(x.pulse) + '\u00a0' + t('unitBpm') : ''),
                 value: nf(x.sys) + '/' + nf(x.dia), unit: t('unitMmHg') };
      })
    };
  };
  pages.weight = function (list) {
    var items = list.map(function (r) { return { time: msDate(r.measurementTime), kg: num(r.weight), ohm: num(r.resistance50k) }; })
      .filter(function (x) { return x.time && x.kg > 0; }).sort(byTime('time'));
    if (!items.length) return null;
    var last = items[items.length - 1], previous = items.length > 1 ? items[items.length - 2] : null;
    var shown = items.slice(-30);
    var bounds = range(shown.map(function (x) { return x.kg; }), 1);
    var change = previous ? last.kg - previous.kg : null;
    return {
      caption: dateTimeText(last.time),
      main: { value: nf(last.kg, 1), unit: t('unitKg') },
      figures: [{ label: t('change'), value: change === null ? '–' : (change > 0 ? '+' : '') + nf(change, 1), unit: change === null ? '' : t('unitKg') },
                { label: t('impedance'), value: last.ohm ? nf(last.ohm) : '–', unit: last.ohm ? t('unitOhm') : '' }],
      chartTitle: t('weightTrend'),
      chart: lineChart([{ colour: accent, points: shown.map(function (x, i) { return { x: shown.length > 1 ? i / (shown.length - 1) : 0.5, y: x.kg }; }) }], bounds[0], bounds[1],
        [{ x: 0, text: dayText(shown[0].time), anchor: 'start' }, { x: 1, text: dayText(last.time), anchor: 'end' }]),
      rows: items.slice(-20).reverse().map(function (x) {
        return { main: dateTimeText(x.time), sub: x.ohm ? t('impedance') + ' ' + nf(x.ohm) + '\u00a0' + t('unitOhm') : '', value: nf(x.kg, 1), unit: t('unitKg') };
      })
    };
  };

  function element(tag, className, text) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }
  function showStatus(text) {
    var summary = document.getElementById('summary');
    summary.textContent = '';
    summary.appendChild(element('div', 'status', text));
    document.getElementById('chartCard').hidden = true;
    document.getElementById('records').hidden = true;
  }
  function render(list) {
    var view = (pages[config.name] || pages.step)(list);
    if (!view) {
      showStatus(t('noData', title));
      return;
    }
    var summary = document.getElementById('summary');
    summary.textContent = '';
    summary.appendChild(element('div', 'caption', view.caption));
    var main = element('div', 'main');
    main.appendChild(element('span', 'value', view.main.value));
    main.appendChild(element('span', 'unit', view.main.unit));
    if (view.main.chip) {
      var chip = element('span', 'chip', view.main.chip.text);
      chip.style.background = view.main.chip.colour;
      main.appendChild(chip);
    }
    summary.appendChild(main);
    var figures = element('div', 'figures');
    view.figures.forEach(function (figure) {
      var box = element('div', 'figure');
      box.appendChild(element('div', 'label', figure.label));
      var value = element('div', 'value', figure.value);
      if (figure.unit) value.appendChild(element('span', 'unit', figure.unit));
      box.appendChild(value);
      figures.appendChild(box);
    });
    summary.appendChild(figures);

    document.getElementById('chartTitle').textContent = view.chartTitle;
    // Only numbers and escaped texts go into the picture.
    document.getElementById('chart').innerHTML = view.chart;
    var legend = document.getElementById('legend');
    legend.textContent = '';
    (view.legend || []).forEach(function (entry) {
      var item = element('span');
      var swatch = element('i');
      swatch.style.background = entry.colour;
      item.appendChild(swatch);
      item.appendChild(document.createTextNode(entry.text));
      legend.appendChild(item);
    });
    document.getElementById('chartCard').hidden = false;

    var box = document.getElementById('records');
    box.textContent = '';
    box.appendChild(element('h2', '', t('records')));
    view.rows.forEach(function (entry) {
      var row = element('div', 'row');
      var what = element('div', 'what');
      what.appendChild(element('div', 'main', entry.main));
      if (entry.sub) what.appendChild(element('div', 'sub', entry.sub));
      row.appendChild(what);
      var amount = element('div', 'amount', entry.value);
      if (entry.unit) amount.appendChild(element('span', 'unit', entry.unit));
      row.appendChild(amount);
      box.appendChild(row);
    });
    box.hidden = false;
  }

  function accessToken() { return query.get('accessToken') || cookie('accessToken'); }
  function call(name, data, done) {
    if (!state.bridge) return;
    window.QVJavascriptBridge.callHandler(name, data, function (reply) {
      state.replies[name] = reply;
      if (done) done(reply);
    });
  }
  function showWait() { if (config.usesHudLoading) call('hudLoading', 1); else call('showLoading'); }
  function hideWait() { if (config.usesHudLoading) call('hudLoading', 0); else call('hideLoading'); }
  // The page's origin and texts in its language go into what it asks of the native bar.
  function prepared(value) {
    if (typeof value === 'string') {
      return value.split('@ORIGIN@').join(window.location.origin).replace(/@T:([A-Za-z]+)@/g, function (all, key) { return t(key); });
    }
    if (Array.isArray(value)) return value.map(prepared);
    if (value && typeof value === 'object') {
      var copy = {};
      Object.keys(value).forEach(function (key) { copy[key] = prepared(value[key]); });
      return copy;
    }
    return value;
  }
  function load() {
    state.loading++;
    showWait();
    if (state.records === null) showStatus(t('loading'));
    var xhr = new XMLHttpRequest();
    xhr.open('GET', config.recordsPath + '?name=' + encodeURIComponent(config.requestName) + '&accessToken=' + encodeURIComponent(accessToken()));
    xhr.onload = function () {
      state.loading--;
      hideWait();
      var reply = null;
      try { reply = JSON.parse(xhr.responseText); } catch (e) { reply = null; }
      if (reply && reply.code === 200 && reply.data && Array.isArray(reply.data.list)) {
        state.records = reply.data.list;
        state.error = null;
        render(reply.data.list);
      } else {
        state.error = reply && reply.msg ? reply.msg : 'bad reply';
        showStatus(t('loadFailed'));
      }
    };
    xhr.onerror = function () {
      state.loading--;
      hideWait();
      state.error = 'network';
      showStatus(t('offline'));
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
      if (buttonId === 'refresh') load();
      if (respond) respond({ code: 1 });
    });
    bridge.registerHandler('titleMiddleClickHandler', function () { state.titleTaps++; });
    bridge.registerHandler('shareCallback', function (data) { state.shareCode = data ? data.code : null; });
    var pending = config.setUpCalls.length;
    config.setUpCalls.forEach(function (entry) {
      call(entry[0], prepared(entry[1]), function () {
        if (--pending === 0) state.setUpDone = true;
      });
    });
  }

  document.getElementById('details').textContent = t('details');
  document.getElementById('back').textContent = t('back');
  document.getElementById('shareText').textContent = t('share', title);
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

// Works on its own copy of the text, so the caller's string stays as it was. The text is gone
// through once from left to right, and what has been put in is not searched again, so a
// replacement may contain the text it replaces. from must not be empty: an empty search text is
// found at every position and the loop would not end. A text without from comes back unchanged.
// html uses this both to fill the template's markers and to escape what goes into the script.
std::string replaceAll(std::string text, std::string_view from, const std::string& to)
{
    // The next search starts behind the inserted text. Replacing "</" with "<\/" in "a</b</c" hits
    // at 1, where two characters become three; the search goes on at 1 + 3 = 4, hits at 5 and
    // leaves "a<\/b<\/c", and the search from 8 finds nothing. Going on at at + from.size() would
    // skip unread text whenever the replacement is the shorter one, and going on at at itself
    // would loop for ever on a replacement that starts with from.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    // A parameter taken by value is moved out on return, so a long document is not copied once
    // more here.
    return text;
}

} // namespace

// Gives the whole table in its written order, for callers that want the pages without having a
// path. The elements are the same objects that match points to, so an address from one can be
// compared with an address from the other.
std::span<const DataPages::Page> DataPages::pages()
{
    // The span is a view and copies nothing. It may be handed out because the table has static
    // storage: the view and pointers into it stay valid until the program ends, and the caller has
    // nothing to free. A span over a local copy would dangle as soon as this returns.
    return kPages;
}

// Accepts paths of the form /name/version/file, where the version is one non-empty segment of free
// text that is not looked at further. "/weight/1.0/perfect.html" gives the weight page, while
// "/weight/1.0/home.html" gives null because the file belongs to the page as well. The comparison
// is exact and case-sensitive, and nothing is decoded or normalised, so the caller has to cut off
// a query string first: with "?lang=en" at the end the path no longer ends in the file name.
const DataPages::Page* DataPages::match(std::string_view path)
{
    // The loop variable must stay a reference, because its address is returned; a copy would be
    // gone after the return. The order of the table does not matter here: the names differ and
    // hold no slash, so at most one page's prefix can fit a path.
    for (auto& page : kPages) {
        // The slash on both sides makes the name match as a whole segment. With "/step/" as
        // prefix, a path starting with "/steps/" does not fit, which a bare "step" would let
        // through. The name is made a std::string first so that it can be joined with the slashes.
        std::string prefix = "/" + std::string(page.name) + "/";
        // The leading slash does the same for the file: "/step/1.0/myhome.html" ends in
        // "home.html" but not in "/home.html", so it is turned down.
        std::string suffix = "/" + std::string(page.file);
        // The length test has to come first, since the other two rely on it. "/step/home.html" has
        // 15 characters, while prefix and suffix together have 6 + 10 = 16; it passes both
        // comparisons because they share the middle slash, and the version length below would then
        // be 15 - 16, which wraps round to a huge unsigned number. For a path shorter than the
        // suffix, the start of the last substr would wrap as well and substr would throw. Using <=
        // instead of < also turns down an empty version, as in "/step//home.html" with exactly 16
        // characters.
        if (path.size() <= prefix.size() + suffix.size() || path.substr(0, prefix.size()) != prefix
            || path.substr(path.size() - suffix.size()) != suffix)
            continue;
        // What is left between prefix and suffix, at least one character long after the test
        // above. For "/step/1.0/home.html" this starts at 6 and has 19 - 6 - 10 = 3 characters,
        // "1.0". It is a view into the caller's path, used within this pass of the loop and not
        // kept, so the path need not outlive the call.
        auto version = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
        // Prefix and suffix alone would also accept deeper paths: "/step/a/b/home.html" leaves
        // "a/b". A slash in the version means more than one segment, so such a path is not taken
        // and the loop moves on to the next page.
        if (version.find('/') == std::string_view::npos)
            return &page;
    }
    // Null is the normal answer for a path that belongs to no page, not an error. html takes a
    // reference, so the caller must test the pointer before passing on what it points to.
    return nullptr;
}

// Builds the document anew on each call. The access token and the language are not part of it: the
// script reads the token from the query and then from the cookie, and tries the query, the cookies
// and the web view's own languages before it settles on English. One document can therefore serve
// different users and languages. The order of the replacements below matters, because a later one
// also goes through what an earlier one has put in. Malformed JSON in setUpCalls makes the parse
// throw, and the exception goes on to the caller.
std::string DataPages::html(const Page& page)
{
    // Pairs that start with a string make this a JSON object. setUpCalls is parsed first so that
    // it goes in as a nested array the script can walk through, not as one quoted string. The
    // script asks for recordsPath with requestName as the name parameter, for sleep
    // "?name=QVUploadBraceletSleep&accessToken=" and the token, and draws the reply if its code is
    // the number 200 and data.list is an array. usesHudLoading chooses how waiting is shown:
    // hudLoading with 1 and 0, or the pair showLoading and hideLoading.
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
    // JSON can stand in a script as an object literal, so the page needs no parse of its own. The
    // config goes in first and the later replacements run over it too, so its strings must not
    // contain @TEXTS@, @NAME@ or @TITLE@. The marks inside setUpCalls are spelled differently and
    // pass through untouched. prepared in the script resolves them just before the bridge call:
    // "@T:step@" becomes the text of the key step in the chosen language, and "@ORIGIN@" the
    // address the page was loaded from.
    auto text = replaceAll(std::string(kTemplate), "@CONFIG@", configText);
    // The texts of all the languages go into the page, since the language is chosen there. The
    // script's t looks in the chosen language, then in en, then shows the key itself; it reads the
    // en object without a check, so that object must exist. The escaping does not change a text:
    // JSON has no "<" outside its strings, and inside a string "\/" reads back as "/". It has to
    // be done on the texts alone, before they go in, because the same replacement over the whole
    // document would break the template's own closing tags.
    text = replaceAll(text, "@TEXTS@", replaceAll(std::string(DataPageTexts::json()), "</", "<\\/"));
    // Goes into the data-page attribute of the body. The name is put in as it is, without HTML
    // escaping, so it must stay free of quotes and ampersands; the plain words in the table meet
    // this. The script does not read the attribute but takes the name from its config, so both
    // places are filled from the same field.
    text = replaceAll(text, "@NAME@", std::string(page.name));
    // Fills the title element, again without escaping, so a title must not contain "<" or "&". The
    // Chinese title from the table stands there until the script runs and sets document.title to
    // the text for the page's name in the chosen language. The lang attribute of the document,
    // zh-Hans in the template, is replaced by the script in the same way.
    return replaceAll(text, "@TITLE@", std::string(page.title));
}

// Gives a complete but empty document that has nothing to do with the template. It holds no
// script, so loading it starts no bridge set-up and no request for records, and window.qvPage is
// not defined on it. Code that waits for that object must load one of the data pages instead.
std::string DataPages::warmUpHtml()
{
    // There are no markers to fill, so the literal is returned as it stands. The body is empty,
    // and the document refers to no image, style sheet or other resource.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>warm-up</title></head><body></body></html>\n";
}
