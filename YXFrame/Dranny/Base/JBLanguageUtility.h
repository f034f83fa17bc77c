#pragma once

// The language utility: formats text for one language. Week-day and month
// names, times and dates, numbers and money, the order of a person's names,
// text comparison and case mapping, and the language's code page, all from
// the compiled-in tables of the language and country ids (JBLanguageTables.h).

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXLanguageUtility = 0x1054b7d5;

class cIYXLanguageUtility : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;

    // ---- Names: index 1 Monday ... 7 Sunday, 1 January ... 12 December ----
    // Only the low 8 bits of the index count. A language or index without a
    // name leaves out as it was; then an empty out becomes "Untranslated"
    // with false, anything else answers true.
    virtual bool GetDayName(uint32_t index, cIYXString& out) = 0;
    virtual bool GetDayAbbreviation(uint32_t index, cIYXString& out) = 0;
    virtual bool GetMonthName(uint32_t index, cIYXString& out) = 0;
    virtual bool GetMonthAbbreviation(uint32_t index, cIYXString& out) = 0;

    // ---- Times and dates ----
    // A negative second leaves the seconds out, a negative minute (with the
    // seconds left out) the minutes too. Always true.
    virtual bool FormatTime(int32_t hour, int32_t minute, int32_t second, cIYXString& out) = 0;
    // Style 0 all numbers, 1 month number and year, 2 day and full month
    // name, 3 full month name and year, 4 day and abbreviated month name,
    // 5 abbreviated month name and year. False, out untouched, for a style
    // above 5.
    virtual bool FormatDate(uint32_t month, uint32_t day, uint32_t year, cIYXString& out, uint32_t style) = 0;

    // ---- Numbers and money ----
    virtual bool GetCurrencySymbol(cIYXString& out) = 0;
    virtual bool IsCurrencySymbolFirst() = 0;
    virtual bool IsCurrencySymbolSpaced() = 0;
    // The digit-group separator; "," with false for a language without one.
    virtual bool GetGroupSeparator(cIYXString& out) = 0;
    // The decimal separator; "." with false for a language without one.
    virtual bool GetDecimalSeparator(cIYXString& out) = 0;
    // The grouped amount with the symbol (the language's own when symbol is
    // null) and the sign placed as the language places them. Always true.
    virtual bool FormatCurrency(int64_t amount, cIYXString& out, const cIYXString* symbol) = 0;
    // The amount printed with the one floating-point conversion of format
    // ("%.2f" and the like), grouped and given the symbol and sign; the text
    // around the conversion stays, with "%%" read as "%". False when the
    // format has no such conversion.
    virtual bool FormatCurrencyValue(double amount, cIYXString& out, const cIYXString& format,
                                     const cIYXString* symbol) = 0;
    // The value with its digits grouped. Always true.
    virtual bool FormatInteger(int64_t value, cIYXString& out) = 0;
    // The caller's format printed with the value as its one argument.
    virtual bool FormatIntegerWithFormat(int64_t value, cIYXString& out, const cIYXString& format) = 0;

    // ---- Text ----
    // The system's two opposite narrow case mappings; this platform's leave
    // the text as it is.
    virtual void MapCaseA(const cIYXString& source, cIYXString& result) = 0;
    virtual void MapCaseB(const cIYXString& source, cIYXString& result) = 0;
    // -1, 0 or 1.
    virtual int32_t CompareText(const cIYXString& first, const cIYXString& second, bool caseSensitive) = 0;
    // The language's Windows code page.
    virtual uint32_t GetCodePage() = 0;
    virtual bool HasCodePage(uint32_t codePage) = 0;
    // False for UK English and Japanese only.
    virtual bool IsGeneralLanguage() = 0;
    // True when the country is not the United States.
    virtual bool IsCountryNotDefault() = 0;
    virtual bool IsFamilyNameFirst() = 0;
    // The two names in the language's order and with its separator; one name
    // alone when the other is empty.
    virtual void FormatFullName(const cIYXString& firstName, const cIYXString& familyName,
                                cIYXString& result) = 0;
    virtual bool IsEastAsianLanguage() = 0;
    // Whether a character of the language's text may take more than one
    // byte in the program's strings.
    virtual bool UsesMultiByteCharacters() = 0;

protected:
    ~cIYXLanguageUtility() = default;
};

JB_INTERFACE_ID(cIYXLanguageUtility);

// A utility for one language and country. Counted plainly (not atomic): a
// utility handed out with a reference deletes itself when Release finds a
// count below 2. Used from the main thread only.
class cJBLanguageUtility : public cJBUnknownT<cJBCountPlain, cIYXLanguageUtility> {
public:
    // Language 1, country 54, the local-currency flag clear.
    cJBLanguageUtility();
    cJBLanguageUtility(const cJBLanguageUtility&) = delete;
    cJBLanguageUtility& operator=(const cJBLanguageUtility&) = delete;

    // Resets the group-separator text to the no-break space U+00A0 in the
    // program's string code page.
    bool Init() override;
    bool Shutdown() override;

    bool GetDayName(uint32_t index, cIYXString& out) override;
    bool GetDayAbbreviation(uint32_t index, cIYXString& out) override;
    bool GetMonthName(uint32_t index, cIYXString& out) override;
    bool GetMonthAbbreviation(uint32_t index, cIYXString& out) override;

    bool FormatTime(int32_t hour, int32_t minute, int32_t second, cIYXString& out) override;
    bool FormatDate(uint32_t month, uint32_t day, uint32_t year, cIYXString& out, uint32_t style) override;

    // While the local-currency flag is clear the symbol is "$" for every
    // language.
    bool GetCurrencySymbol(cIYXString& out) override;
    bool IsCurrencySymbolFirst() override;
    bool IsCurrencySymbolSpaced() override;
    bool GetGroupSeparator(cIYXString& out) override;
    bool GetDecimalSeparator(cIYXString& out) override;
    bool FormatCurrency(int64_t amount, cIYXString& out, const cIYXString* symbol) override;
    bool FormatCurrencyValue(double amount, cIYXString& out, const cIYXString& format,
                             const cIYXString* symbol) override;
    bool FormatInteger(int64_t value, cIYXString& out) override;
    bool FormatIntegerWithFormat(int64_t value, cIYXString& out, const cIYXString& format) override;

    void MapCaseA(const cIYXString& source, cIYXString& result) override;
    void MapCaseB(const cIYXString& source, cIYXString& result) override;
    int32_t CompareText(const cIYXString& first, const cIYXString& second, bool caseSensitive) override;
    uint32_t GetCodePage() override;
    bool HasCodePage(uint32_t codePage) override;
    bool IsGeneralLanguage() override;
    bool IsCountryNotDefault() override;
    bool IsFamilyNameFirst() override;
    void FormatFullName(const cIYXString& firstName, const cIYXString& familyName, cIYXString& result) override;
    bool IsEastAsianLanguage() override;
    bool UsesMultiByteCharacters() override;

    virtual ~cJBLanguageUtility();

    // Stored without a check: an id without table entries gives each
    // operation its fallback.
    void SetLanguage(uint32_t language);
    void SetCountry(uint32_t country);

protected:
    uint32_t mLanguage;
    uint32_t mCountry;
    // Switches the currency symbols from "$" to the language's own; nothing
    // in the base library sets it.
    bool mLocalCurrency = false;
    // The no-break space: the digit-group separator of some languages and
    // the gap between a currency symbol and an amount.
    cJBString mGroupSeparatorText;

private:
    // The digits of the value's magnitude in groups of three.
    void GroupDigits(uint64_t magnitude, cJBString& out);
    // Applies the name rules to a table text (null for none).
    static bool FinishName(const char* text, cIYXString& out);
    // The source through the system's narrow case mapping.
    static void MapCase(const cIYXString& source, cIYXString& result);
};
