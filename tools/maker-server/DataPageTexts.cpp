/*
 * Holds the wording of the data pages in six languages as one JSON text, compiled into the program
 * so that no separate text file has to be found at run time. The outer object is keyed by language
 * code, and each language maps the same set of short keys to its own words. Nothing here parses
 * the text, picks a language or fills in placeholders; whoever asks for it does that.
 */
#include "maker-server/DataPageTexts.h"

// The view points at a string literal, which lasts as long as the program, so callers may keep it
// without copying. The call does no work and cannot fail. It also does not check the text: a
// missing comma or quote still compiles and shows up only when a reader parses the JSON. The first
// six keys of each language, "step" to "weight", are spelled like the modules in ControlApi's
// generated tenant configuration, so a renamed page has to change in both places.
std::string_view DataPageTexts::json()
{
    // A new key belongs in all six languages, which now have identical key sets. The placeholder
    // {n} occurs in "noData", "share" and "readings", and its position depends on the language:
    // "noData" starts with it in Korean and ends with it in Russian, so the sentence must not be
    // built by joining pieces. Keys with equal words in one language can differ in another:
    // "heartRate" and "pulse" are both "Пульс" in Russian but not in English. Quotes need no C++
    // escapes in the raw literal, but JSON's own rules still apply, and the closing delimiter must
    // not appear inside the text.
    return R"JSON({
"en": {
  "step": "Steps", "sleep": "Sleep", "heartRate": "Heart rate", "aerobic": "Workouts", "bloodpressure": "Blood pressure", "weight": "Weight",
  "today": "Today", "yesterday": "Yesterday", "lastNight": "Last night", "latest": "Latest", "thisWeek": "Last 7 days",
  "refresh": "Refresh", "history": "History", "loading": "Loading…", "loadFailed": "The records could not be loaded", "offline": "No network connection",
  "noData": "No {n} records yet", "details": "Details", "back": "Back", "share": "Scan to open {n} on another phone",
  "unitSteps": "steps", "unitKcal": "kcal", "unitKm": "km", "unitBpm": "bpm", "unitKg": "kg", "unitMmHg": "mmHg", "unitMin": "min", "unitH": "h", "unitOhm": "Ω",
  "calories": "Calories", "distance": "Distance", "stepsPerHour": "Steps per hour", "records": "Records",
  "asleep": "Asleep", "deep": "Deep", "light": "Light", "rem": "REM", "awake": "Awake", "stages": "Sleep stages", "fellAsleep": "Fell asleep", "wokeUp": "Woke up",
  "lowest": "Lowest", "average": "Average", "highest": "Highest", "hrDay": "Heart rate through the day", "readings": "{n} readings",
  "workouts": "Workouts", "duration": "Duration", "kcalPerWorkout": "Calories per workout", "running": "Running", "walking": "Walking", "cycling": "Cycling", "workout": "Workout", "avgHr": "Avg. heart rate",
  "systolic": "Systolic", "diastolic": "Diastolic", "pulse": "Pulse", "bpTrend": "Blood pressure trend", "normal": "Normal", "elevated": "Elevated", "high1": "High, stage 1", "high2": "High, stage 2",
  "weightTrend": "Weight trend", "change": "Change", "impedance": "Impedance"
},
"zh-Hans": {
  "step": "步数", "sleep": "睡眠", "heartRate": "心率", "aerobic": "有氧运动", "bloodpressure": "血压", "weight": "体重",
  "today": "今天", "yesterday": "昨天", "lastNight": "昨晚", "latest": "最近一次", "thisWeek": "近 7 天",
  "refresh": "刷新", "history": "历史", "loading": "加载中…", "loadFailed": "加载失败", "offline": "网络异常",
  "noData": "暂无{n}数据", "details": "详情", "back": "返回", "share": "扫码在手机上查看{n}",
  "unitSteps": "步", "unitKcal": "千卡", "unitKm": "公里", "unitBpm": "次/分", "unitKg": "公斤", "unitMmHg": "mmHg", "unitMin": "分钟", "unitH": "小时", "unitOhm": "Ω",
  "calories": "卡路里", "distance": "距离", "stepsPerHour": "每小时步数", "records": "记录",
  "asleep": "睡眠时长", "deep": "深睡", "light": "浅睡", "rem": "快速眼动", "awake": "清醒", "stages": "睡眠分期", "fellAsleep": "入睡", "wokeUp": "醒来",
  "lowest": "最低", "average": "平均", "highest": "最高", "hrDay": "全天心率", "readings": "{n} 次测量",
  "workouts": "运动次数", "duration": "时长", "kcalPerWorkout": "每次运动消耗", "running": "跑步", "walking": "健走", "cycling": "骑行", "workout": "运动", "avgHr": "平均心率",
  "systolic": "收缩压", "diastolic": "舒张压", "pulse": "脉搏", "bpTrend": "血压趋势", "normal": "正常", "elevated": "偏高", "high1": "高血压 1 级", "high2": "高血压 2 级",
  "weightTrend": "体重趋势", "change": "变化", "impedance": "阻抗"
},
"zh-Hant": {
  "step": "步數", "sleep": "睡眠", "heartRate": "心率", "aerobic": "有氧運動", "bloodpressure": "血壓", "weight": "體重",
  "today": "今天", "yesterday": "昨天", "lastNight": "昨晚", "latest": "最近一次", "thisWeek": "近 7 天",
  "refresh": "重新整理", "history": "歷史", "loading": "載入中…", "loadFailed": "載入失敗", "offline": "網路異常",
  "noData": "暫無{n}資料", "details": "詳情", "back": "返回", "share": "掃碼在手機上查看{n}",
  "unitSteps": "步", "unitKcal": "千卡", "unitKm": "公里", "unitBpm": "次/分", "unitKg": "公斤", "unitMmHg": "mmHg", "unitMin": "分鐘", "unitH": "小時", "unitOhm": "Ω",
  "calories": "卡路里", "distance": "距離", "stepsPerHour": "每小時步數", "records": "記錄",
  "asleep": "睡眠時長", "deep": "深睡", "light": "淺睡", "rem": "快速動眼", "awake": "清醒", "stages": "睡眠分期", "fellAsleep": "入睡", "wokeUp": "醒來",
  "lowest": "最低", "average": "平均", "highest": "最高", "hrDay": "全天心率", "readings": "{n} 次測量",
  "workouts": "運動次數", "duration": "時長", "kcalPerWorkout": "每次運動消耗", "running": "跑步", "walking": "健走", "cycling": "騎行", "workout": "運動", "avgHr": "平均心率",
  "systolic": "收縮壓", "diastolic": "舒張壓", "pulse": "脈搏", "bpTrend": "血壓趨勢", "normal": "正常", "elevated": "偏高", "high1": "高血壓 1 級", "high2": "高血壓 2 級",
  "weightTrend": "體重趨勢", "change": "變化", "impedance": "阻抗"
},
"ko": {
  "step": "걸음 수", "sleep": "수면", "heartRate": "심박수", "aerobic": "유산소 운동", "bloodpressure": "혈압", "weight": "체중",
  "today": "오늘", "yesterday": "어제", "lastNight": "어젯밤", "latest": "최근 측정", "thisWeek": "최근 7일",
  "refresh": "새로고침", "history": "기록", "loading": "불러오는 중…", "loadFailed": "불러오지 못했습니다", "offline": "네트워크 연결 없음",
  "noData": "{n} 기록이 없습니다", "details": "자세히", "back": "뒤로", "share": "스캔하여 다른 휴대폰에서 {n} 보기",
  "unitSteps": "걸음", "unitKcal": "kcal", "unitKm": "km", "unitBpm": "bpm", "unitKg": "kg", "unitMmHg": "mmHg", "unitMin": "분", "unitH": "시간", "unitOhm": "Ω",
  "calories": "칼로리", "distance": "거리", "stepsPerHour": "시간별 걸음 수", "records": "기록",
  "asleep": "수면 시간", "deep": "깊은 수면", "light": "얕은 수면", "rem": "렘수면", "awake": "깨어 있음", "stages": "수면 단계", "fellAsleep": "잠든 시각", "wokeUp": "깬 시각",
  "lowest": "최저", "average": "평균", "highest": "최고", "hrDay": "하루 심박수", "readings": "{n}회 측정",
  "workouts": "운동 횟수", "duration": "시간", "kcalPerWorkout": "운동별 칼로리", "running": "달리기", "walking": "걷기", "cycling": "사이클", "workout": "운동", "avgHr": "평균 심박수",
  "systolic": "수축기", "diastolic": "이완기", "pulse": "맥박", "bpTrend": "혈압 추이", "normal": "정상", "elevated": "주의", "high1": "고혈압 1단계", "high2": "고혈압 2단계",
  "weightTrend": "체중 추이", "change": "변화", "impedance": "임피던스"
},
"ru": {
  "step": "Шаги", "sleep": "Сон", "heartRate": "Пульс", "aerobic": "Тренировки", "bloodpressure": "Давление", "weight": "Вес",
  "today": "Сегодня", "yesterday": "Вчера", "lastNight": "Прошлой ночью", "latest": "Последнее", "thisWeek": "За 7 дней",
  "refresh": "Обновить", "history": "История", "loading": "Загрузка…", "loadFailed": "Не удалось загрузить записи", "offline": "Нет подключения к сети",
  "noData": "Записей нет: {n}", "details": "Подробнее", "back": "Назад", "share": "Отсканируйте, чтобы открыть «{n}» на другом телефоне",
  "unitSteps": "шагов", "unitKcal": "ккал", "unitKm": "км", "unitBpm": "уд/мин", "unitKg": "кг", "unitMmHg": "мм рт. ст.", "unitMin": "мин", "unitH": "ч", "unitOhm": "Ом",
  "calories": "Калории", "distance": "Расстояние", "stepsPerHour": "Шаги по часам", "records": "Записи",
  "asleep": "Во сне", "deep": "Глубокий", "light": "Лёгкий", "rem": "БДГ", "awake": "Бодрствование", "stages": "Фазы сна", "fellAsleep": "Заснули", "wokeUp": "Проснулись",
  "lowest": "Мин.", "average": "Средний", "highest": "Макс.", "hrDay": "Пульс за день", "readings": "Измерений: {n}",
  "workouts": "Тренировки", "duration": "Длительность", "kcalPerWorkout": "Калории за тренировку", "running": "Бег", "walking": "Ходьба", "cycling": "Велосипед", "workout": "Тренировка", "avgHr": "Средний пульс",
  "systolic": "Систолическое", "diastolic": "Диастолическое", "pulse": "Пульс", "bpTrend": "Динамика давления", "normal": "Норма", "elevated": "Повышенное", "high1": "Гипертония 1 ст.", "high2": "Гипертония 2 ст.",
  "weightTrend": "Динамика веса", "change": "Изменение", "impedance": "Импеданс"
},
"uk": {
  "step": "Кроки", "sleep": "Сон", "heartRate": "Пульс", "aerobic": "Тренування", "bloodpressure": "Тиск", "weight": "Вага",
  "today": "Сьогодні", "yesterday": "Учора", "lastNight": "Минулої ночі", "latest": "Останнє", "thisWeek": "За 7 днів",
  "refresh": "Оновити", "history": "Історія", "loading": "Завантаження…", "loadFailed": "Не вдалося завантажити записи", "offline": "Немає з'єднання з мережею",
  "noData": "Записів немає: {n}", "details": "Докладніше", "back": "Назад", "share": "Скануйте, щоб відкрити «{n}» на іншому телефоні",
  "unitSteps": "кроків", "unitKcal": "ккал", "unitKm": "км", "unitBpm": "уд/хв", "unitKg": "кг", "unitMmHg": "мм рт. ст.", "unitMin": "хв", "unitH": "год", "unitOhm": "Ом",
  "calories": "Калорії", "distance": "Відстань", "stepsPerHour": "Кроки за годинами", "records": "Записи",
  "asleep": "Уві сні", "deep": "Глибокий", "light": "Легкий", "rem": "ШРО", "awake": "Неспання", "stages": "Фази сну", "fellAsleep": "Заснули", "wokeUp": "Прокинулися",
  "lowest": "Мін.", "average": "Середній", "highest": "Макс.", "hrDay": "Пульс за день", "readings": "Вимірювань: {n}",
  "workouts": "Тренування", "duration": "Тривалість", "kcalPerWorkout": "Калорії за тренування", "running": "Біг", "walking": "Ходьба", "cycling": "Велосипед", "workout": "Тренування", "avgHr": "Середній пульс",
  "systolic": "Систолічний", "diastolic": "Діастолічний", "pulse": "Пульс", "bpTrend": "Динаміка тиску", "normal": "Норма", "elevated": "Підвищений", "high1": "Гіпертонія 1 ст.", "high2": "Гіпертонія 2 ст.",
  "weightTrend": "Динаміка ваги", "change": "Зміна", "impedance": "Імпеданс"
}
})JSON";
}
