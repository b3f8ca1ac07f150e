/*
 * Turns a format string and its arguments into a tree of nodes, then answers that tree either in
 * memory or as a SQL condition. The text is split into tokens, a recursive-descent parser builds
 * the tree, and a null from one parsing level is passed up until the whole parse fails. Evaluation
 * walks the tree with a callback that supplies attribute values; a matcher first turns the IN
 * lists into lookup sets and then walks the same tree. The SQL path walks it too, collecting bound
 * values in placeholder order. Right-hand values are read as the attribute's type on both routes,
 * so a text "5" against a numeric attribute counts as 5.
 */
#include "coredata/NSPredicate.h"

#include "coredata/NSEntityDescription.h"
#include "coredata/SQLiteStatement.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>
#include <variant>

// One step of the parsed condition. The parser gives And and Or exactly two children, Not one, and
// Compare and True none; the tree walks index children without checking, so new code that builds
// nodes must keep to this.
struct NSPredicate::Node {
    enum class Kind { And, Or, Not, Compare, True };
    // The order matters: sqlFor() and formatNode() use the enumerator as an index into their
    // symbol tables, so a new operator has to be added to those tables at the same position.
    enum class Operator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, In };

    // True is the default, so a freshly made node already stands for TRUEPREDICATE.
    Kind kind { Kind::True };
    std::vector<std::shared_ptr<const Node>> children;
    // Compare: a key on the left, a value (or a list for IN) on the right.
    std::string key;
    Operator op { Operator::Equal };
    // Kept as parsed, not yet converted to an attribute's type, since no entity is known at parse
    // time. For In the parser guarantees an array.
    Value value;
};

namespace {

using Node = NSPredicate::Node;

struct Token {
    enum class Type { Identifier, String, Number, Argument, KeyArgument, Operator, Open, Close, Comma, OpenBrace, CloseBrace, End };
    Type type;
    // For an argument token this is the conversion without its percent sign, such as "ld" or "@";
    // for a string it is the content with quotes and escapes removed.
    std::string text;
};

// Scans left to right and appends one token per construct. On an unclosed quote or an unknown
// character it sets ok to false and returns the tokens read so far, which the caller must discard.
std::vector<Token> tokenize(const std::string& format, bool& ok)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    ok = true;
    while (i < format.size()) {
        char c = format[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '%') {
            // Anything between the percent sign and the first letter or '@' is skipped, so flags
            // and widths have no effect.
            std::size_t start = ++i;
            while (i < format.size() && std::isalpha(static_cast<unsigned char>(format[i])) == 0 && format[i] != '@')
                ++i;
            // Length letters are read until a conversion letter ends the spec: in "%ld" the 'l'
            // continues and the 'd' stops. Stopping there keeps letters that follow directly out
            // of the spec.
            while (i < format.size() && (std::isalpha(static_cast<unsigned char>(format[i])) || format[i] == '@')) {
                char conversion = format[i++];
                if (conversion == 'K' || conversion == '@' || conversion == 'd' || conversion == 'i' || conversion == 'u' || conversion == 'f')
                    break;
            }
            std::string spec = format.substr(start, i - start);
            // Of the spec, only "K" makes a difference. Every other one yields a plain argument
            // whose value is taken as supplied, without conversion to the named format.
            tokens.push_back({ spec == "K" ? Token::Type::KeyArgument : Token::Type::Argument, spec });
        } else if (c == '"' || c == '\'') {
            std::string text;
            ++i;
            while (i < format.size() && format[i] != c) {
                // A backslash makes the next character literal, which is how the enclosing quote
                // can appear in the text. There are no special escapes: \n gives the letter n.
                if (format[i] == '\\' && i + 1 < format.size())
                    ++i;
                text += format[i++];
            }
            if (i >= format.size()) {
                ok = false;
                return tokens;
            }
            ++i;
            // A minus sign belongs to the number only when a digit follows at once, so "-5" is one
            // token while "- 5" fails.
            tokens.push_back({ Token::Type::String, text });
        } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && i + 1 < format.size() && std::isdigit(static_cast<unsigned char>(format[i + 1])))) {
            std::size_t start = i++;
            while (i < format.size() && (std::isdigit(static_cast<unsigned char>(format[i])) || format[i] == '.'))
                ++i;
            tokens.push_back({ Token::Type::Number, format.substr(start, i - start) });
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t start = i;
            // Dots are part of the identifier, so a key path such as owner.name arrives as a
            // single token.
            while (i < format.size() && (std::isalnum(static_cast<unsigned char>(format[i])) || format[i] == '_' || format[i] == '.'))
                ++i;
            tokens.push_back({ Token::Type::Identifier, format.substr(start, i - start) });
        } else if (c == '(' || c == ')' || c == ',' || c == '{' || c == '}') {
            static const auto typeOf = [](char ch) {
                switch (ch) {
                case '(': return Token::Type::Open;
                case ')': return Token::Type::Close;
                case '{': return Token::Type::OpenBrace;
                case '}': return Token::Type::CloseBrace;
                default: return Token::Type::Comma;
                }
            };
            tokens.push_back({ typeOf(c), std::string(1, c) });
            ++i;
        } else {
            // Tried in order, so the two-character operators must stay ahead of their
            // one-character prefixes. With "<" first, "<=" would split into "<" and "=" and the
            // comparison would not parse.
            static const char* operators[] = { "==", "!=", "<>", "<=", ">=", "=<", "=>", "&&", "||", "=", "<", ">", "!" };
            bool matched = false;
            for (const char* op : operators) {
                std::string_view candidate(op);
                if (format.compare(i, candidate.size(), candidate) == 0) {
                    tokens.push_back({ Token::Type::Operator, std::string(candidate) });
                    i += candidate.size();
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                ok = false;
                return tokens;
            }
        }
    }
    // The closing End token keeps the list non-empty, which next() relies on, and lets parse()
    // tell a finished condition from one with trailing text.
    tokens.push_back({ Token::Type::End, "" });
    return tokens;
}

// Works on a copy, so keywords can be matched in any case while the token itself, possibly a
// case-sensitive key, stays unchanged.
std::string upper(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Each parse method consumes the tokens of its construct and returns null on failure. Precedence
// comes from the call chain: parseOr() calls parseAnd(), which calls parseUnary(), which reaches
// parseComparison(). An instance serves for one parse, because positions advance and arguments are
// moved out.
class Parser {
public:
    Parser(std::vector<Token> tokens, std::vector<Value> arguments)
        : m_tokens(std::move(tokens))
        , m_arguments(std::move(arguments))
    {
    }

    std::shared_ptr<const Node> parse()
    {
        auto root = parseOr();
        // Leftover tokens are a failure: "a = 1 b" reads a valid comparison and then stops at b,
        // so the whole format is rejected.
        if (!root || peek().type != Token::Type::End)
            return nullptr;
        return root;
    }

private:
    // Has no bounds check. This holds because consuming End makes the current rule fail, and
    // failures are passed up without peeking again. A new rule must keep to that.
    const Token& peek() const { return m_tokens[m_position]; }
    // The index is clamped, so reading past the end returns End again, though m_position itself
    // still moves on.
    const Token& next() { return m_tokens[std::min(m_position++, m_tokens.size() - 1)]; }

    // The word to compare with must be given in upper case.
    bool isWord(const char* word) const { return peek().type == Token::Type::Identifier && upper(peek().text) == word; }
    bool isOperator(const char* op) const { return peek().type == Token::Type::Operator && peek().text == op; }

    std::shared_ptr<const Node> combine(Node::Kind kind, std::shared_ptr<const Node> left, std::shared_ptr<const Node> right)
    {
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->children = { std::move(left), std::move(right) };
        return node;
    }

    std::shared_ptr<const Node> parseOr()
    {
        auto left = parseAnd();
        // Looping instead of recursing groups to the left, and taking parseAnd() operands makes
        // AND bind tighter: "a = 1 OR b = 2 AND c = 3" becomes a = 1 OR (b = 2 AND c = 3).
        while (left && (isWord("OR") || isOperator("||"))) {
            next();
            auto right = parseAnd();
            if (!right)
                return nullptr;
            left = combine(Node::Kind::Or, left, right);
        }
        return left;
    }

    std::shared_ptr<const Node> parseAnd()
    {
        auto left = parseUnary();
        while (left && (isWord("AND") || isOperator("&&"))) {
            next();
            auto right = parseUnary();
            if (!right)
                return nullptr;
            left = combine(Node::Kind::And, left, right);
        }
        return left;
    }

    std::shared_ptr<const Node> parseUnary()
    {
        // NOT takes just the next unary term, so "NOT a = 1 AND b = 2" negates the first
        // comparison alone. Since the word is tested before a key is read, an attribute named
        // "not" can be reached through %K but not written bare.
        if (isWord("NOT") || isOperator("!")) {
            next();
            auto operand = parseUnary();
            if (!operand)
                return nullptr;
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::Not;
            node->children = { operand };
            return node;
        }
        if (peek().type == Token::Type::Open) {
            next();
            // Starting again at the lowest precedence lets a full OR expression stand inside
            // parentheses.
            auto inner = parseOr();
            if (!inner || next().type != Token::Type::Close)
                return nullptr;
            return inner;
        }
        if (isWord("TRUEPREDICATE")) {
            next();
            return std::make_shared<Node>();
        }
        return parseComparison();
    }

    // The left side of a comparison: a bare identifier, or a %K whose argument must be a string.
    std::optional<std::string> parseKey()
    {
        const Token& token = next();
        if (token.type == Token::Type::Identifier)
            return token.text;
        if (token.type == Token::Type::KeyArgument) {
            auto argument = takeArgument();
            if (!argument || !argument->is_string())
                return std::nullopt;
            return argument->get<std::string>();
        }
        return std::nullopt;
    }

    // Keys and values draw from the same list in the order they appear in the format: "%K = %@"
    // takes the key first, then the value. An empty optional means the list ran out, which differs
    // from an argument that is itself null.
    std::optional<Value> takeArgument()
    {
        if (m_argument >= m_arguments.size())
            return std::nullopt;
        // Each argument is taken once: a long IN list moves into its node.
        return std::move(m_arguments[m_argument++]);
    }

    std::optional<Value> parseValue()
    {
        const Token& token = next();
        switch (token.type) {
        case Token::Type::Argument:
            return takeArgument();
        case Token::Type::String:
            return Value(token.text);
        case Token::Type::Number:
            // The dot decides the type: "12" becomes an integer and "1.5" a floating-point value.
            if (token.text.find('.') != std::string::npos)
                return Value(doubleValue(token.text));
            return Value(integerValue(token.text));
        case Token::Type::Identifier: {
            auto word = upper(token.text);
            if (word == "NIL" || word == "NULL")
                return Value();
            if (word == "TRUE" || word == "YES")
                return Value(true);
            if (word == "FALSE" || word == "NO")
                return Value(false);
            // Other bare words are not values, so comparing two keys, as in "a = b", does not
            // parse.
            return std::nullopt;
        }
        case Token::Type::OpenBrace: {
            Value list = Value::array();
            // Handled before the loop, which expects an element first; this makes {} a valid empty
            // list.
            if (peek().type == Token::Type::CloseBrace) {
                next();
                return list;
            }
            while (true) {
                // Elements go through the same method, so they may be literals or arguments. A
                // comma must be followed by another element: "{1, 2,}" fails because the closing
                // brace is not a value.
                auto element = parseValue();
                if (!element)
                    return std::nullopt;
                list.push_back(*element);
                const Token& separator = next();
                if (separator.type == Token::Type::CloseBrace)
                    return list;
                if (separator.type != Token::Type::Comma)
                    return std::nullopt;
            }
        }
        default:
            return std::nullopt;
        }
    }

    std::shared_ptr<const Node> parseComparison()
    {
        auto key = parseKey();
        if (!key)
            return nullptr;
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Compare;
        node->key = *key;

        const Token& op = next();
        // IN reaches this point as an identifier, since the tokenizer does not single out
        // keywords.
        if (op.type == Token::Type::Identifier && upper(op.text) == "IN") {
            node->op = Node::Operator::In;
        } else if (op.type == Token::Type::Operator) {
            static const std::pair<const char*, Node::Operator> operators[] = {
                { "=", Node::Operator::Equal }, { "==", Node::Operator::Equal },
                { "!=", Node::Operator::NotEqual }, { "<>", Node::Operator::NotEqual },
                { "<", Node::Operator::Less }, { "<=", Node::Operator::LessOrEqual }, { "=<", Node::Operator::LessOrEqual },
                { ">", Node::Operator::Greater }, { ">=", Node::Operator::GreaterOrEqual }, { "=>", Node::Operator::GreaterOrEqual },
            };
            auto found = std::find_if(std::begin(operators), std::end(operators), [&](const auto& entry) { return op.text == entry.first; });
            // The tokenizer also emits "&&", "||" and "!" as operators; those are absent from the
            // table and are refused here.
            if (found == std::end(operators))
                return nullptr;
            node->op = found->second;
        } else {
            return nullptr;
        }

        auto value = parseValue();
        // IN needs an array, from braces or from an argument that holds one. Later code iterates
        // over the value on the strength of this check.
        if (!value || (node->op == Node::Operator::In && !value->is_array()))
            return nullptr;
        node->value = std::move(*value);
        return node;
    }

    std::vector<Token> m_tokens;
    std::size_t m_position { 0 };
    std::vector<Value> m_arguments;
    // Index of the next argument to hand out.
    std::size_t m_argument { 0 };
};

// A value read as the attribute's type, so "5" matches a numeric 5 and 5 a text "5".
Value coerce(const Value& value, const NSAttributeDescription* attribute)
{
    // Null stays null instead of becoming a text or a number, so that comparisons with nil still
    // work. Without an attribute there is no type to aim for.
    if (!attribute || value.is_null())
        return value;
    if (attribute->isNumeric()) {
        if (value.is_boolean())
            return Value(value.get<bool>() ? 1 : 0);
        if (value.is_string()) {
            double number = doubleValue(value.get<std::string>());
            // Whole numbers become integers, so "5" gives 5 and "2.5" stays 2.5. The limit lies
            // just under the largest 64-bit integer, about 9.22e18, because casting a larger
            // double would be undefined.
            if (std::trunc(number) == number && std::abs(number) < 9.2e18)
                return Value(static_cast<long long>(number));
            return Value(number);
        }
        return value;
    }
    if (value.is_string())
        return value;
    return Value(stringValue(value));
}

// Whether coerce would give the value as it is.
bool hasAttributeKind(const Value& value, const NSAttributeDescription& attribute)
{
    return attribute.isNumeric() ? value.is_number() : value.is_string();
}

// -1, 0, 1; nullopt when the two cannot be ordered (null, or text against number).
std::optional<int> compareValues(const Value& a, const Value& b)
{
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    auto asNumber = [](const Value& v) -> std::optional<Value> {
        if (v.is_boolean())
            return Value(v.get<bool>() ? 1 : 0);
        if (isNumber(v))
            return v;
        return std::nullopt;
    };
    auto na = asNumber(a), nb = asNumber(b);
    if (na && nb) {
        // Two integers are compared as such, since large ones lose digits when converted to
        // double. A mixed pair, such as 5 and 5.0, is compared as doubles and comes out equal.
        if (na->is_number_integer() && nb->is_number_integer())
            return sign(na->get<long long>(), nb->get<long long>());
        return sign(na->get<double>(), nb->get<double>());
    }
    if (a.is_string() && b.is_string())
        return sign(a.get_ref<const std::string&>(), b.get_ref<const std::string&>());
    return std::nullopt;
}

bool compare(const Node& node, const Value& left, const NSAttributeDescription* attribute)
{
    using Op = Node::Operator;
    if (node.op == Op::In) {
        // An element that cannot be ordered against the left value gives an empty optional, which
        // is not equal to 0, so a null on either side matches nothing here.
        return std::any_of(node.value.begin(), node.value.end(), [&](const Value& element) {
            return compareValues(left, coerce(element, attribute)) == 0;
        });
    }
    Value right = coerce(node.value, attribute);
    // Null equals null and differs from everything else; the ordering operators are false as soon
    // as one side is null.
    if (left.is_null() || right.is_null()) {
        bool bothNull = left.is_null() && right.is_null();
        if (node.op == Op::Equal)
            return bothNull;
        if (node.op == Op::NotEqual)
            return !bothNull;
        return false;
    }
    auto order = compareValues(left, right);
    // Values of unlike kinds, such as text against a number, count as different, and no other
    // operator holds for them.
    if (!order)
        return node.op == Op::NotEqual;
    switch (node.op) {
    case Op::Equal: return *order == 0;
    case Op::NotEqual: return *order != 0;
    case Op::Less: return *order < 0;
    case Op::LessOrEqual: return *order <= 0;
    case Op::Greater: return *order > 0;
    case Op::GreaterOrEqual: return *order >= 0;
    case Op::In: break;
    }
    return false;
}

}

// An IN list read as one attribute's type. Texts and whole numbers equal only their own kind
// exactly, so they are hashed; a fraction equals a number by conversion, so those are scanned.
struct NSPredicate::Matcher::List {
    std::unordered_set<std::string> texts;
    std::unordered_set<long long> integers;
    std::vector<Value> fractions;

    List(const Value& elements, const NSAttributeDescription* attribute)
    {
        for (const Value& element : elements) {
            Value value = coerce(element, attribute);
            if (value.is_string())
                texts.insert(value.get<std::string>());
            else if (value.is_boolean())
                integers.insert(value.get<bool>() ? 1 : 0);
            else if (value.is_number_integer())
                integers.insert(value.get<long long>());
            else if (value.is_number_float())
                fractions.push_back(std::move(value));
            // Null, lists and dictionaries equal nothing.
        }
    }

    bool contains(const Value& left) const
    {
        if (left.is_string())
            return texts.contains(left.get_ref<const std::string&>());
        auto equals = [&](const Value& element) { return compareValues(left, element) == 0; };
        // Whole numbers try the hash set first. The fractions still need a scan, because a list
        // holding 5.0 must match a left value of 5.
        if (left.is_boolean() || left.is_number_integer()) {
            if (integers.contains(left.is_boolean() ? (left.get<bool>() ? 1 : 0) : left.get<long long>()))
                return true;
            return std::any_of(fractions.begin(), fractions.end(), equals);
        }
        if (!left.is_number_float())
            return false;
        // A floating-point left value can equal entries of both sets, as 5.0 does 5, so both are
        // scanned with the same comparison that compare() uses.
        return std::any_of(integers.begin(), integers.end(), [&](long long element) { return equals(Value(element)); })
            || std::any_of(fractions.begin(), fractions.end(), equals);
    }
};

namespace {

using Lists = std::unordered_map<const Node*, std::shared_ptr<const NSPredicate::Matcher::List>>;

// With lists given, an IN node is answered from its prepared list; without them, or for other
// operators, compare() does the work. And and Or short-circuit, so the reader may not be called
// for the right-hand key.
bool evaluateNode(const Node& node, const NSPredicate::KeyValueReader& read, const NSEntityDescription* entity, const Lists* lists = nullptr)
{
    switch (node.kind) {
    case Node::Kind::True:
        return true;
    case Node::Kind::And:
        return evaluateNode(*node.children[0], read, entity, lists) && evaluateNode(*node.children[1], read, entity, lists);
    case Node::Kind::Or:
        return evaluateNode(*node.children[0], read, entity, lists) || evaluateNode(*node.children[1], read, entity, lists);
    case Node::Kind::Not:
        return !evaluateNode(*node.children[0], read, entity, lists);
    case Node::Kind::Compare:
        if (lists) {
            if (auto list = lists->find(&node); list != lists->end())
                return list->second->contains(read(node.key));
        }
        return compare(node, read(node.key), entity ? entity->attributeNamed(node.key) : nullptr);
    }
    return false;
}

// Prepared lists are keyed by node address, so the tree must stay alive as long as the map is
// used.
void collectLists(const Node& node, const NSEntityDescription* entity, Lists& lists)
{
    for (const auto& child : node.children)
        collectLists(*child, entity, lists);
    if (node.kind == Node::Kind::Compare && node.op == Node::Operator::In)
        lists.emplace(&node, std::make_shared<const NSPredicate::Matcher::List>(node.value, entity ? entity->attributeNamed(node.key) : nullptr));
}

// Appends to bindings in the order the question marks appear in the returned text, which is why
// the left child is handled before the right. When the result is nullopt, bindings may already
// hold values from the part that succeeded, so the caller should drop them.
std::optional<std::string> sqlFor(const Node& node, const NSEntityDescription& entity, std::vector<Value>& bindings)
{
    using Op = Node::Operator;
    switch (node.kind) {
    case Node::Kind::True:
        return "1";
    case Node::Kind::And:
    case Node::Kind::Or: {
        auto left = sqlFor(*node.children[0], entity, bindings);
        auto right = left ? sqlFor(*node.children[1], entity, bindings) : std::nullopt;
        if (!right)
            return std::nullopt;
        return "(" + *left + (node.kind == Node::Kind::And ? " AND " : " OR ") + *right + ")";
    }
    case Node::Kind::Not: {
        auto inner = sqlFor(*node.children[0], entity, bindings);
        if (!inner)
            return std::nullopt;
        return "(NOT " + *inner + ")";
    }
    case Node::Kind::Compare:
        break;
    }

    const auto* attribute = entity.attributeNamed(node.key);
    if (!attribute)
        return std::nullopt;
    std::string column = SQLiteStatement::quotedIdentifier(node.key);
    if (node.op == Op::In) {
        // Nothing is a member of an empty list, so the condition is the constant false and no
        // value is bound.
        if (node.value.empty())
            return std::string("0");
        // The whole list goes as one JSON text, however long it is; a list already of the
        // attribute's kind is written without a copy.
        auto kept = [&](const Value& element) { return hasAttributeKind(element, *attribute); };
        if (std::all_of(node.value.begin(), node.value.end(), kept)) {
            bindings.emplace_back(node.value.dump());
        } else {
            Value list = Value::array();
            // One element of another kind is enough to convert the whole list: for a numeric
            // attribute, [1, "2", true] is bound as [1,2,1].
            for (const auto& element : node.value)
                list.push_back(coerce(element, attribute));
            bindings.emplace_back(list.dump());
        }
        // json_each unpacks the bound text into rows, so a list of any length takes a single
        // placeholder.
        return column + " IN (SELECT value FROM json_each(?))";
    }
    Value right = coerce(node.value, attribute);
    if (right.is_null()) {
        // SQL's = and != never hold against NULL, so nil needs IS NULL and IS NOT NULL. The
        // ordering operators become constant false, as in compare().
        if (node.op == Op::Equal)
            return column + " IS NULL";
        if (node.op == Op::NotEqual)
            return column + " IS NOT NULL";
        return "0";
    }
    static const char* symbols[] = { "=", "!=", "<", "<=", ">", ">=" };
    bindings.push_back(right);
    // A plain != would leave out rows where the column is NULL, whereas compare() treats null
    // against a value as different; the extra test brings those rows in.
    if (node.op == Op::NotEqual)
        return "(" + column + " != ? OR " + column + " IS NULL)";
    return column + " " + symbols[static_cast<int>(node.op)] + " ?";
}

// Writes the tree back as text. And and Or are put in parentheses, so the grouping shows even
// where the original format relied on precedence. Values are written as JSON, giving for instance
// name == "x".
std::string formatNode(const Node& node)
{
    static const char* symbols[] = { "==", "!=", "<", "<=", ">", ">=", "IN" };
    switch (node.kind) {
    case Node::Kind::True: return "TRUEPREDICATE";
    case Node::Kind::And: return "(" + formatNode(*node.children[0]) + " AND " + formatNode(*node.children[1]) + ")";
    case Node::Kind::Or: return "(" + formatNode(*node.children[0]) + " OR " + formatNode(*node.children[1]) + ")";
    case Node::Kind::Not: return "NOT " + formatNode(*node.children[0]);
    case Node::Kind::Compare: return node.key + " " + symbols[static_cast<int>(node.op)] + " " + node.value.dump();
    }
    return "";
}

}

// The root must not be null, since the methods below dereference it unchecked;
// predicateWithFormat() ensures this by returning early.
NSPredicate::NSPredicate(std::shared_ptr<const Node> root)
    : m_root(std::move(root))
{
}

NSPredicate::~NSPredicate() = default;

std::shared_ptr<NSPredicate> NSPredicate::predicateWithFormat(const std::string& format, std::vector<Value> arguments)
{
    bool ok;
    auto tokens = tokenize(format, ok);
    if (!ok)
        return nullptr;
    auto root = Parser(std::move(tokens), std::move(arguments)).parse();
    if (!root)
        return nullptr;
    return std::make_shared<NSPredicate>(std::move(root));
}

bool NSPredicate::evaluate(const KeyValueReader& read, const NSEntityDescription* entity) const
{
    return evaluateNode(*m_root, read, entity);
}

// The matcher shares ownership of the tree and may outlive this predicate. The entity is held as a
// plain pointer and has to stay valid while the matcher is in use.
NSPredicate::Matcher NSPredicate::matcher(const NSEntityDescription* entity) const
{
    return Matcher(m_root, entity);
}

NSPredicate::Matcher::Matcher(std::shared_ptr<const Node> root, const NSEntityDescription* entity)
    : m_root(std::move(root))
    , m_entity(entity)
{
    // Runs once here, so later calls only read the lists. Copies of a matcher share both tree and
    // lists, which keeps the node addresses used as keys valid.
    collectLists(*m_root, m_entity, m_lists);
}

bool NSPredicate::Matcher::operator()(const KeyValueReader& read) const
{
    return evaluateNode(*m_root, read, m_entity, &m_lists);
}

std::optional<std::string> NSPredicate::sqlCondition(const NSEntityDescription& entity, std::vector<Value>& bindings) const
{
    return sqlFor(*m_root, entity, bindings);
}

std::string NSPredicate::predicateFormat() const
{
    return formatNode(*m_root);
}
