// The week-day and month names of the language utility: one compiled-in
// table per language that has them, in UTF-8.

#include "YXFrame/Dranny/Base/JBLanguageUtility.h"

namespace {

typedef const char* const tDayNames[7];
typedef const char* const tMonthNames[12];

// ---- Full week-day names, Monday first ----

const tDayNames kDaysEnglish = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const tDayNames kDaysFrench = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};
const tDayNames kDaysGerman = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
const tDayNames kDaysItalian = {"Lunedì", "Martedì", "Mercoledì", "Giovedì", "Venerdì", "Sabato", "Domenica"};
const tDayNames kDaysSpanish = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
const tDayNames kDaysDutch = {"Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "Zaterdag", "Zondag"};
const tDayNames kDaysDanish = {"Mandag", "Tirsdag", "Onsdag", "Torsdag", "Fredag", "Lørdag", "Søndag"};
const tDayNames kDaysFinnish = {"Maanantai", "Tiistai",  "Keskiviikko", "Torstai",
                                "Perjantai", "Lauantai", "Sunnuntai"};
const tDayNames kDaysPortuguese = {"Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira",
                                   "Sexta-feira",   "Sábado",      "Domingo"};
const tDayNames kDaysJapanese = {"月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日"};
const tDayNames kDaysChinese = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期天"};
const tDayNames kDaysKorean = {"월요일", "화요일", "수요일", "목요일", "금요일", "토요일", "일요일"};

// ---- Abbreviated week-day names ----

const tDayNames kDayAbbreviationsEnglish = {"Mon", "Tue", "Wed", "Thur", "Fri", "Sat", "Sun"};
const tDayNames kDayAbbreviationsFrench = {"lun", "mar", "mer", "jeu", "ven", "sam", "dim"};
const tDayNames kDayAbbreviationsGerman = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
const tDayNames kDayAbbreviationsItalian = {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"};
const tDayNames kDayAbbreviationsSpanish = {"L", "M", "X", "J", "V", "S", "D"};
const tDayNames kDayAbbreviationsDutch = {"Ma", "Di", "Wo", "Do", "Vr", "Za", "Zo"};
const tDayNames kDayAbbreviationsDanish = {"Man", "Tir", "Ons", "Tor", "Fre", "Lør", "Søn"};
const tDayNames kDayAbbreviationsSwedish = {"Mån", "Tis", "Ons", "Tor", "Fre", "Lör", "Sön"};
const tDayNames kDayAbbreviationsFinnish = {"ma", "ti", "ke", "to", "pe", "la", "su"};
const tDayNames kDayAbbreviationsRussian = {"Пн", "Дт", "Ср", "Чт", "Пт", "Сб", "Дс"};
const tDayNames kDayAbbreviationsPortuguese = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
const tDayNames kDayAbbreviationsPolish = {"Po", "Wt", "Śv", "Cz", "Pt", "So", "N"};
const tDayNames kDayAbbreviationsThai = {"จ", "อ", "พ", "พฤ", "ศ", "ส", "อา"};
const tDayNames kDayAbbreviationsCzech = {"Po", "Út", "St", "Čt", "Pá", "So", "Ne"};

// ---- Full month names ----

const tMonthNames kMonthsEnglish = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
const tMonthNames kMonthsFrench = {"janvier", "Février", "mars",      "avril",   "mai",      "juin",
                                   "juillet", "Août",    "septembre", "octobre", "novembre", "Décembre"};
const tMonthNames kMonthsGerman = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                   "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
const tMonthNames kMonthsItalian = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                    "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
const tMonthNames kMonthsSpanish = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                    "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
const tMonthNames kMonthsDutch = {"Januari", "Februari", "Maart",     "April",   "Mei",      "Juni",
                                  "Juli",    "Augustus", "September", "Oktober", "November", "December"};
const tMonthNames kMonthsDanish = {"januar", "februar", "marts",     "april",   "maj",      "juni",
                                   "juli",   "august",  "september", "oktober", "november", "december"};
const tMonthNames kMonthsSwedish = {"Januari", "Februari", "Mars",      "April",   "Maj",      "Juni",
                                    "Juli",    "Augusti",  "September", "Oktober", "November", "December"};
const tMonthNames kMonthsFinnish = {"tamikuu",  "helmikuu", "maaliskuu", "huhtikuu", "toukokuu",  "kesäkuu",
                                    "heinäkuu", "elokuu",   "syyskuu",   "lokakuu",  "marraskuu", "joulukuu"};
const tMonthNames kMonthsPortuguese = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                       "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
// A blank between the number and the character.
const tMonthNames kMonthsJapanese = {"1 月", "2 月", "3 月", "4 月",  "5 月",  "6 月",
                                     "7 月", "8 月", "9 月", "10 月", "11 月", "12 月"};
const tMonthNames kMonthsPolish = {"Styczeń", "Luty",     "Marzec",   "Kwiecień",    "Maj",      "Czerwiec",
                                   "Lipiec",  "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
const tMonthNames kMonthsChinese = {"1月", "2月", "3月", "4月",  "5月",  "6月",
                                    "7月", "8月", "9月", "10月", "11月", "12月"};
const tMonthNames kMonthsKorean = {"1월",  "이월", "3월", "4월",  "오월", "유월",
                                   "칠월", "팔월", "9월", "10월", "11월", "십이월"};

// ---- Abbreviated month names ----

const tMonthNames kMonthAbbreviationsEnglish = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const tMonthNames kMonthAbbreviationsFrench = {"jan",  "Fév",  "mar",  "Avr", "mai", "juin",
                                               "juil", "Août", "sept", "oct", "nov", "Déc"};
const tMonthNames kMonthAbbreviationsGerman = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                               "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const tMonthNames kMonthAbbreviationsItalian = {"Gen", "Feb", "Mar", "Apr", "Mag", "Giu",
                                                "Lug", "Ago", "Set", "Ott", "Nov", "Dic"};
const tMonthNames kMonthAbbreviationsSpanish = {"En",  "Feb", "Mar", "Abr", "Mayo", "Jun",
                                                "Jul", "Ag",  "Sep", "Oct", "Nov",  "Dic"};
const tMonthNames kMonthAbbreviationsDutch = {"Jan", "Feb", "Mrt", "Apr", "Mei", "Jun",
                                              "Jul", "Aug", "Sep", "Okt", "Nov", "Dec"};
const tMonthNames kMonthAbbreviationsSwedish = {"Jan", "Feb", "Mar", "Apr", "Maj", "Jun",
                                                "Jul", "Aug", "Sep", "Okt", "Nov", "Dec"};
const tMonthNames kMonthAbbreviationsPortuguese = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                                   "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
const tMonthNames kMonthAbbreviationsPolish = {"Sty", "Lut", "Mar", "Kwi", "Maj", "Cze",
                                               "Lip", "Sie", "Wrz", "Paź", "Lis", "Gru"};

// Each finder answers the language's table of that kind, or null.

const char* const* FindDayNames(uint32_t language)
{
    switch (language) {
    case 1: case 2: case 9: case 12: case 13: case 16: case 19: return kDaysEnglish;
    case 3: return kDaysFrench;
    case 4: return kDaysGerman;
    case 5: return kDaysItalian;
    case 6: return kDaysSpanish;
    case 7: return kDaysDutch;
    case 8: case 10: return kDaysDanish;
    case 11: return kDaysFinnish;
    case 14: case 35: return kDaysPortuguese;
    case 15: return kDaysJapanese;
    case 17: case 18: return kDaysChinese;
    case 20: return kDaysKorean;
    default: return nullptr;
    }
}

const char* const* FindDayAbbreviations(uint32_t language)
{
    switch (language) {
    case 1: case 2: return kDayAbbreviationsEnglish;
    case 3: return kDayAbbreviationsFrench;
    case 4: return kDayAbbreviationsGerman;
    case 5: return kDayAbbreviationsItalian;
    case 6: return kDayAbbreviationsSpanish;
    case 7: return kDayAbbreviationsDutch;
    case 8: return kDayAbbreviationsDanish;
    case 9: return kDayAbbreviationsSwedish;
    case 11: return kDayAbbreviationsFinnish;
    case 13: return kDayAbbreviationsRussian;
    case 14: case 35: return kDayAbbreviationsPortuguese;
    // The languages with one-word day names abbreviate nothing.
    case 15: return kDaysJapanese;
    case 16: return kDayAbbreviationsPolish;
    case 17: case 18: return kDaysChinese;
    case 19: return kDayAbbreviationsThai;
    case 20: return kDaysKorean;
    case 26: return kDayAbbreviationsCzech;
    default: return nullptr;
    }
}

const char* const* FindMonthNames(uint32_t language)
{
    switch (language) {
    case 1: case 2: case 12: case 13: case 19: return kMonthsEnglish;
    case 3: return kMonthsFrench;
    case 4: return kMonthsGerman;
    case 5: return kMonthsItalian;
    case 6: return kMonthsSpanish;
    case 7: return kMonthsDutch;
    case 8: return kMonthsDanish;
    case 9: return kMonthsSwedish;
    case 11: return kMonthsFinnish;
    case 14: case 35: return kMonthsPortuguese;
    case 15: return kMonthsJapanese;
    case 16: return kMonthsPolish;
    case 17: case 18: return kMonthsChinese;
    case 20: return kMonthsKorean;
    default: return nullptr;
    }
}

const char* const* FindMonthAbbreviations(uint32_t language)
{
    switch (language) {
    case 1: case 2: case 8: case 11: case 12: case 13: case 19: return kMonthAbbreviationsEnglish;
    case 3: return kMonthAbbreviationsFrench;
    case 4: return kMonthAbbreviationsGerman;
    case 5: return kMonthAbbreviationsItalian;
    case 6: return kMonthAbbreviationsSpanish;
    case 7: return kMonthAbbreviationsDutch;
    case 9: return kMonthAbbreviationsSwedish;
    case 14: case 35: return kMonthAbbreviationsPortuguese;
    // Month names that are a number and a character are not shortened.
    case 15: return kMonthsJapanese;
    case 16: return kMonthAbbreviationsPolish;
    case 17: case 18: return kMonthsChinese;
    case 20: return kMonthsKorean;
    default: return nullptr;
    }
}

// The name at the 1-based index (its low 8 bits), or null when the table is
// missing or the index is outside 1 to count.
const char* NameAt(const char* const* table, uint32_t index, uint32_t count)
{
    const uint32_t position = index & 0xFF;
    if (!table || position < 1 || position > count) {
        return nullptr;
    }
    return table[position - 1];
}

} // namespace

bool cJBLanguageUtility::GetDayName(uint32_t index, cIYXString& out)
{
    return FinishName(NameAt(FindDayNames(mLanguage), index, 7), out);
}

bool cJBLanguageUtility::GetDayAbbreviation(uint32_t index, cIYXString& out)
{
    return FinishName(NameAt(FindDayAbbreviations(mLanguage), index, 7), out);
}

bool cJBLanguageUtility::GetMonthName(uint32_t index, cIYXString& out)
{
    return FinishName(NameAt(FindMonthNames(mLanguage), index, 12), out);
}

bool cJBLanguageUtility::GetMonthAbbreviation(uint32_t index, cIYXString& out)
{
    return FinishName(NameAt(FindMonthAbbreviations(mLanguage), index, 12), out);
}
