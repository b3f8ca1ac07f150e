/*
 * Finds the host's texts by their English wording in a table of six languages and fills in their
 * placeholders. demoText() adds the current language and passes on to demoTextIn(), which finds
 * the row, lets wordingIn() pick the column and copies the wording piece by piece, putting values
 * in on the way. The table is constant, and keepsPlaceholders() checks it while compiling, so a
 * translation that lost a placeholder stops the build. joined() stands apart and only serves
 * reports.
 */
#include "DemoTexts.h"

#include "NSBundle+QVBluetoothUI.h"

#include <algorithm>

namespace {

// The rows of kTexts fill these fields by position, so the order here is the order of the wordings
// there. A row left short would hold null pointers in its last fields.
struct Text {
    const char* en;
    const char* zhHans;
    const char* zhHant;
    const char* ko;
    const char* ru;
    const char* uk;
};

// The English wording is also the key and must equal the callers' text to the letter. When it
// changes here but not in a call, that call shows its own English in every language.
constexpr Text kTexts[] = {
    { "A host application", "宿主应用", "宿主應用", "호스트 앱", "Приложение-хост", "Застосунок-хост" },
    { "Sync", "同步", "同步", "동기화", "Синхронизация", "Синхронізація" },
    { "Syncing", "正在同步", "正在同步", "동기화 중", "Идёт синхронизация", "Триває синхронізація" },
    { "Uploading {percent}%", "正在上传 {percent}%", "正在上傳 {percent}%", "업로드 중 {percent}%", "Отправка {percent}%", "Надсилання {percent}%" },
    { "Downloading {percent}%", "正在下载 {percent}%", "正在下載 {percent}%", "다운로드 중 {percent}%", "Загрузка {percent}%", "Завантаження {percent}%" },
    { "Records", "记录", "記錄", "기록", "Записи", "Записи" },
    { "Sync finished", "同步完成", "同步完成", "동기화 완료", "Синхронизация завершена", "Синхронізацію завершено" },
    { "All records of the week are on the server.", "本周的记录都已在服务器上。", "本週的記錄都已在伺服器上。", "이번 주 기록이 모두 서버에 있습니다.",
        "Все записи за неделю на сервере.", "Усі записи за тиждень на сервері." },
    { "OK", "好", "好", "확인", "ОК", "ОК" },
    { "Share the record", "分享记录", "分享記錄", "기록 공유", "Поделиться записью", "Поділитися записом" },
    { "Where should today's record go?", "今天的记录要发到哪里？", "今天的記錄要傳到哪裡？", "오늘 기록을 어디로 보낼까요?", "Куда отправить сегодняшнюю запись?",
        "Куди надіслати сьогоднішній запис?" },
    { "Cancel", "取消", "取消", "취소", "Отмена", "Скасувати" },
    { "Messages", "信息", "訊息", "메시지", "Сообщения", "Повідомлення" },
    { "Mail", "邮件", "郵件", "메일", "Почта", "Пошта" },
    { "Save as picture", "存为图片", "存為圖片", "사진으로 저장", "Сохранить как картинку", "Зберегти як зображення" },
    { "Profile", "个人资料", "個人資料", "프로필", "Профиль", "Профіль" },
    { "Height", "身高", "身高", "키", "Рост", "Зріст" },
    { "Welcome! Your profile helps the wristband count calories.", "欢迎！手环会根据你的个人资料计算卡路里。", "歡迎！手環會根據你的個人資料計算卡路里。",
        "환영합니다! 프로필로 밴드가 칼로리를 계산합니다.", "Добро пожаловать! Профиль помогает браслету считать калории.",
        "Ласкаво просимо! Профіль допомагає браслету рахувати калорії." },
    { "Heart-rate zones", "心率区间", "心率區間", "심박수 구간", "Пульсовые зоны", "Пульсові зони" },
    { "Rest", "休息", "休息", "휴식", "Отдых", "Спокій" },
    { "Fat burn", "燃脂", "燃脂", "지방 연소", "Жир", "Жир" },
    { "Cardio", "有氧", "有氧", "유산소", "Кардио", "Кардіо" },
    { "Peak", "极限", "極限", "최대", "Пик", "Пік" },
    { "Day {day}: {steps} steps", "第{day}天：{steps}步", "第{day}天：{steps}步", "{day}일째: {steps}걸음", "День {day}, шаги: {steps}",
        "День {day}, кроки: {steps}" },
    { "History", "历史记录", "歷史記錄", "기록 내역", "История", "Історія" },
    { "Loading the history…", "正在加载历史记录…", "正在載入歷史記錄…", "기록을 불러오는 중…", "Загрузка истории…", "Завантаження історії…" },
    { "No records yet", "暂无记录", "暫無記錄", "아직 기록이 없습니다", "Записей пока нет", "Записів поки немає" },
    { "Delete", "删除", "刪除", "삭제", "Удалить", "Видалити" },
    { "Share", "分享", "分享", "공유", "Поделиться", "Поділитися" },
    { "Up to date", "已是最新", "已是最新", "최신 상태", "Всё обновлено", "Усе оновлено" },
    { "Activity wall", "活动墙", "活動牆", "활동 모음", "Стена активности", "Стіна активності" },
    { "Walk", "步行", "步行", "걷기", "Ходьба", "Ходьба" },
    { "Run", "跑步", "跑步", "달리기", "Бег", "Біг" },
    { "Swim", "游泳", "游泳", "수영", "Плавание", "Плавання" },
    { "Ride", "骑行", "騎行", "자전거", "Велосипед", "Велосипед" },
    { "{kind}, day {day}", "{kind}，第{day}天", "{kind}，第{day}天", "{kind}, {day}일째", "{kind}, день {day}", "{kind}, день {day}" },
    { "A new best this week", "本周新纪录", "本週新紀錄", "이번 주 최고 기록", "Рекорд недели", "Рекорд тижня" },
    { "Server busy, try again later", "服务器繁忙，请稍后再试", "伺服器繁忙，請稍後再試", "서버가 혼잡합니다. 잠시 후 다시 시도하세요",
        "Сервер занят, повторите позже", "Сервер зайнятий, зачекайте" },
    { "Today's goal reached", "今日目标已达成", "今日目標已達成", "오늘 목표 달성", "Цель на сегодня достигнута", "Мету на сьогодні досягнуто" },
};

// A translation that dropped or misspelt a placeholder would show "{day}" to the user.
constexpr bool keepsPlaceholders(const Text& text)
{
    // Each placeholder of the English text, braces included, must occur somewhere in the five
    // other wordings; its position is free, since word order differs between languages. Only the
    // English placeholders are looked for, not extra ones in a translation.
    const std::string_view english = text.en;
    for (auto open = english.find('{'); open != std::string_view::npos; open = english.find('{', open + 1)) {
        // In "Day {day}: {steps} steps" the first brace is at 4 and its partner at 8, so the
        // length is 8 + 1 - 4 = 5, which gives "{day}".
        const auto placeholder = english.substr(open, english.find('}', open) + 1 - open);
        for (std::string_view wording : { text.zhHans, text.zhHant, text.ko, text.ru, text.uk })
            if (wording.find(placeholder) == std::string_view::npos)
                return false;
    }
    return true;
}
static_assert(std::ranges::all_of(kTexts, keepsPlaceholders));

// Tags are compared exactly, and whatever matches no branch gets English. A further language needs
// a field in Text, a branch here and a place in the list keepsPlaceholders() goes through.
const char* wordingIn(const Text& text, std::string_view language)
{
    if (language == "zh-Hans")
        return text.zhHans;
    if (language == "zh-Hant")
        return text.zhHant;
    if (language == "ko")
        return text.ko;
    if (language == "ru")
        return text.ru;
    if (language == "uk")
        return text.uk;
    return text.en;
}

} // namespace

std::string demoTextIn(std::string_view language, std::string_view english, const std::vector<std::pair<std::string_view, std::string>>& values)
{
    auto found = std::ranges::find_if(kTexts, [&](const Text& text) { return english == text.en; });
    // The view points into the table or at the caller's text; both outlive the loop, and the
    // result is a copy. A text missing from the table still has its placeholders filled.
    const std::string_view wording = found == std::end(kTexts) ? english : wordingIn(*found, language);
    // One pass: a value is never read again for placeholders.
    std::string shown;
    // With percent given as "40", "Uploading {percent}%" has its braces at 10 and 18: "Uploading "
    // and "40" are added, the search goes on at 19, finds no brace and adds "%". Searching bytes
    // is fine in UTF-8, where a brace is never part of a longer character.
    for (std::size_t at = 0; at < wording.size();) {
        const auto open = wording.find('{', at);
        // Without an opening brace this is npos as well, so the one test below covers both plain
        // text and a brace that is never closed; the rest is then copied as it is.
        const auto close = open == std::string_view::npos ? open : wording.find('}', open);
        if (close == std::string_view::npos) {
            shown += wording.substr(at);
            break;
        }
        const auto name = wording.substr(open + 1, close - open - 1);
        auto value = std::ranges::find_if(values, [&](const auto& given) { return given.first == name; });
        shown += wording.substr(at, open - at);
        // A placeholder without a value stays visible with its braces.
        shown += value == values.end() ? wording.substr(open, close + 1 - open) : std::string_view(value->second);
        at = close + 1;
    }
    return shown;
}

// The language is asked for at each call, so a text made earlier keeps the language it was made
// in.
std::string demoText(std::string_view english, const std::vector<std::pair<std::string_view, std::string>>& values)
{
    return demoTextIn(currentLanguage(), english, values);
}

// The separator is added only once there is text before it. No parts give an empty string, and
// empty parts at the front leave no separator behind, while "a", "" and "b" give "a, , b".
std::string joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}
