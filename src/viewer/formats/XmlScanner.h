#pragma once
// Our own pull reader of the XML that books are written in, over their decoded text: start
// and end tags with their attributes, character data (references replaced, CDATA sections
// as they are), comments and processing instructions passed over, and a document type's
// internal declarations of entities and default attributes. It reads what Qt's stream
// reader read for us before, the way that reader was set up: the same
// results on good documents and on broken ones (but for rare details of how strictly a
// broken document type is judged), several times faster:
// - no namespaces: a name is a prefix and a local name, and a prefix need not be declared;
// - the five predefined entities and character references are their characters; an entity
//   the document type declares is its text, the entities it refers to replaced, where each
//   text is no longer than its reference and holds no markup; any other is a fault, so no
//   entity ever makes the text grow (no "billion laughs"); an external entity is nothing,
//   and nothing is ever loaded;
// - an undeclared entity that HTML names (&nbsp;, &mdash;) is its character, any other
//   one its own text "&name;";
// - at a fault the reading stops; the character data before it is given when it ended
//   before the fault (at markup, or at a character XML does not allow), and not when the
//   fault is within it (a bad reference, "]]>").
// No limit of depth holds: the open elements are kept on a stack of their own.

#include <QString>
#include <QStringView>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class XmlScanner {
public:
    enum class Token {
        StartElement,
        EndElement,  // also right after the start of an empty element (<name/>)
        Characters,
        Stop,  // the root element ended, the text ended or a fault was found; nothing follows
    };

    // text must outlive the scanner. An XML declaration at its start is passed over unread
    // (the text was decoded by its encoding already).
    explicit XmlScanner(QStringView text);

    Token Next();
    // Whether the reading stopped at a fault (or at the end of the text before the root ended).
    bool Faulted() const { return faulted_; }

    // Of a start or end tag: the qualified name.
    QStringView Name() const { return name_; }
    // Of characters: their text, valid until the next call of Next.
    QStringView Text() const { return text_; }
    // Of a start tag: the value of its first attribute of this local name (any prefix), the
    // document type's default where the tag has none; empty when there is neither.
    QStringView Attribute(QStringView localName) const;
    // Of a start tag: the text of the element to its end, the text of elements within it
    // left out; false at a fault, which stops the reading.
    bool ReadElementText(QString& text);

private:
    struct AttributeValue {
        QStringView name;
        qsizetype start;  // in values_
        qsizetype length;
    };
    struct Entity {
        QString text;  // character references replaced, references to entities kept
        bool external = false;
        bool usable = true;  // a character reference gave '<' or '&': a reference to it is a fault
    };
    struct DefaultAttribute {
        QString name;
        QString value;
    };

    Token Fault();
    Token ScanText();
    // Nothing for markup that gives no token (a comment, a document type).
    std::optional<Token> ScanMarkup();
    Token ScanStartTag();
    Token ScanEndTag();
    bool ScanComment();
    bool ScanProcessingInstruction();
    bool ScanCData();
    bool ScanDocumentType();
    bool ScanInternalSubset();
    bool ScanEntityDeclaration();
    bool ScanAttributeListDeclaration();
    bool ScanAttributeValue(QString& into, qsizetype& start);
    enum class Reference { Read, Fault, CutByBadCharacter };
    // Appends the text of the reference at at_ ('&'), in an attribute's value or elsewhere.
    Reference AppendReference(QString& into, bool inAttribute);
    // Appends the text of the entity of this name, the entities it refers to replaced; false
    // when the text of one of them is longer than its reference, holds markup or refers to
    // anything but another declared entity.
    bool Expand(QStringView name, const Entity& entity, int depth, QString& into) const;

    bool SkipSpace();  // whether there was any
    bool Skip(QStringView literal);
    QStringView ScanName(bool qualified);
    bool ScanQuoted(QStringView& value);
    bool SkipExternalId();
    bool At(QStringView literal) const;

    const char16_t* at_;
    const char16_t* const end_;
    std::vector<QStringView> open_;  // the elements open now, the root first
    bool rootEnded_ = false;
    bool faulted_ = false;
    bool emptyElement_ = false;    // the start tag just given ended with "/>"
    bool faultAfterText_ = false;  // the text just given ended at a character XML does not allow

    QStringView name_;
    QStringView text_;
    QString textBuffer_;  // character data with references replaced
    std::vector<AttributeValue> attributes_;
    QString values_;  // of attributes_

    std::map<std::u16string, Entity, std::less<>> entities_;
    std::map<std::u16string, std::vector<DefaultAttribute>, std::less<>> defaultAttributes_;  // by element name
};
