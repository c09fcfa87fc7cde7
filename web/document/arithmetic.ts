// Safe reader for typed numbers: decimal numbers, + - * /, unary signs and parentheses.
// Hand-written scanner and recursive-descent parser; the text is never run as code.

const FULL_WIDTH_FIRST = 0xff01; // ！ … ～ mirror ASCII ! … ~
const FULL_WIDTH_LAST = 0xff5e;
const FULL_WIDTH_OFFSET = 0xfee0;
const IDEOGRAPHIC_SPACE = 0x3000;
const MINUS_SIGN = 0x2212; // − as typed by some input methods

/**
 * Folds full-width forms to ASCII: digits (０–９), signs (＋ － ＊ ／ ． （ ）), full-width
 * letters and marks (ｍｍ, ＂), the ideographic space and the minus sign U+2212.
 * Every other character is left as it is.
 */
export function normalizeFullWidthInput(text: string): string {
  let out = '';
  for (const ch of text) {
    const code = ch.codePointAt(0)!;
    if (code >= FULL_WIDTH_FIRST && code <= FULL_WIDTH_LAST)
      out += String.fromCharCode(code - FULL_WIDTH_OFFSET);
    else if (code === IDEOGRAPHIC_SPACE) out += ' ';
    else if (code === MINUS_SIGN) out += '-';
    else out += ch;
  }
  return out;
}

export type ArithmeticToken =
  | { kind: 'number'; value: number }
  | { kind: 'op'; op: '+' | '-' | '*' | '/' }
  | { kind: 'paren'; open: boolean };

function isDigit(ch: string): boolean {
  return ch >= '0' && ch <= '9';
}

function isBlank(ch: string): boolean {
  return ch === ' ' || ch === '\t';
}

/**
 * Splits an expression into tokens; null on any character outside the grammar or a
 * malformed number (two decimal points, a lone point). Numbers are 12, 12.5, .5 and 5.
 */
export function tokenizeArithmetic(text: string): ArithmeticToken[] | null {
  const tokens: ArithmeticToken[] = [];
  let i = 0;
  while (i < text.length) {
    const ch = text[i];
    if (isBlank(ch)) {
      i += 1;
    } else if (isDigit(ch) || ch === '.') {
      const start = i;
      let points = 0;
      let digits = 0;
      while (i < text.length && (isDigit(text[i]) || text[i] === '.')) {
        if (text[i] === '.') points += 1;
        else digits += 1;
        i += 1;
      }
      if (points > 1 || digits === 0) return null;
      tokens.push({ kind: 'number', value: Number(text.slice(start, i)) });
    } else if (ch === '+' || ch === '-' || ch === '*' || ch === '/') {
      tokens.push({ kind: 'op', op: ch });
      i += 1;
    } else if (ch === '(' || ch === ')') {
      tokens.push({ kind: 'paren', open: ch === '(' });
      i += 1;
    } else {
      return null;
    }
  }
  return tokens;
}

class Parser {
  private index = 0;

  constructor(private readonly tokens: ArithmeticToken[]) {}

  parse(): number | null {
    if (this.tokens.length === 0) return null;
    const value = this.expression();
    if (value === null || this.index !== this.tokens.length) return null;
    return value;
  }

  private peek(): ArithmeticToken | undefined {
    return this.tokens[this.index];
  }

  private expression(): number | null {
    let left = this.term();
    for (
      let t = this.peek();
      left !== null && t?.kind === 'op' && (t.op === '+' || t.op === '-');
      t = this.peek()
    ) {
      this.index += 1;
      const right = this.term();
      if (right === null) return null;
      left = t.op === '+' ? left + right : left - right;
    }
    return left;
  }

  private term(): number | null {
    let left = this.unary();
    for (
      let t = this.peek();
      left !== null && t?.kind === 'op' && (t.op === '*' || t.op === '/');
      t = this.peek()
    ) {
      this.index += 1;
      const right = this.unary();
      if (right === null) return null;
      left = t.op === '*' ? left * right : left / right;
    }
    return left;
  }

  private unary(): number | null {
    const t = this.peek();
    if (t?.kind === 'op' && (t.op === '+' || t.op === '-')) {
      this.index += 1;
      const operand = this.unary();
      if (operand === null) return null;
      return t.op === '-' ? -operand : operand;
    }
    return this.primary();
  }

  private primary(): number | null {
    const t = this.peek();
    if (!t) return null;
    if (t.kind === 'number') {
      this.index += 1;
      return t.value;
    }
    if (t.kind === 'paren' && t.open) {
      this.index += 1;
      const inner = this.expression();
      const close = this.peek();
      if (inner === null || close?.kind !== 'paren' || close.open) return null;
      this.index += 1;
      return inner;
    }
    return null;
  }
}

/** Evaluates a token list with the usual precedence; null when malformed or not finite. */
export function evaluateArithmeticTokens(tokens: ArithmeticToken[]): number | null {
  const value = new Parser(tokens).parse();
  return value !== null && Number.isFinite(value) ? value : null;
}

/**
 * Evaluates typed arithmetic after folding full-width input: 12+3, (2+3)*4, -(10), 10*-2.
 * Null for an empty or malformed text, any character outside the grammar, or a result that is
 * not finite (10/0).
 */
export function evaluateArithmetic(text: string): number | null {
  const tokens = tokenizeArithmetic(normalizeFullWidthInput(text).trim());
  return tokens ? evaluateArithmeticTokens(tokens) : null;
}

/** True when the text holds only digits, + - * / . parentheses and blanks (after folding). */
export function isArithmeticText(text: string): boolean {
  const folded = normalizeFullWidthInput(text);
  for (const ch of folded) {
    if (!(isDigit(ch) || isBlank(ch) || '+-*/.()'.includes(ch))) return false;
  }
  return true;
}

/**
 * Reads the decimal number at the start of a text, as a number field does with "12abc":
 * leading blanks, an optional sign, digits with an optional point, an optional exponent.
 * Null when the text does not start with a number.
 */
export function readLeadingNumber(text: string): number | null {
  const s = normalizeFullWidthInput(text);
  let i = 0;
  while (i < s.length && isBlank(s[i])) i += 1;
  const start = i;
  if (s[i] === '+' || s[i] === '-') i += 1;
  let digits = 0;
  while (isDigit(s[i] ?? '')) {
    i += 1;
    digits += 1;
  }
  if (s[i] === '.') {
    i += 1;
    while (isDigit(s[i] ?? '')) {
      i += 1;
      digits += 1;
    }
  }
  if (digits === 0) return null;
  let end = i;
  if (s[i] === 'e' || s[i] === 'E') {
    let j = i + 1;
    if (s[j] === '+' || s[j] === '-') j += 1;
    const expStart = j;
    while (isDigit(s[j] ?? '')) j += 1;
    if (j > expStart) end = j;
  }
  const value = Number(s.slice(start, end));
  return Number.isFinite(value) ? value : null;
}
