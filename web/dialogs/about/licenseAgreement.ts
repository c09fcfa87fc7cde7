// The end-user licence agreement, in the two interface languages. Plain terms of our own.

export interface AgreementBlock {
  type: 'title' | 'heading' | 'body';
  text: string;
}

function blocks(title: string, articles: readonly (readonly [string, ...string[]])[]): AgreementBlock[] {
  const out: AgreementBlock[] = [{ type: 'title', text: title }];
  for (const [heading, ...bodies] of articles) {
    out.push({ type: 'heading', text: heading });
    for (const text of bodies) out.push({ type: 'body', text });
  }
  return out;
}

const JA = blocks('Brenvo V4 使用許諾契約書', [
  ['第1条（定義）', '本契約において「本ソフトウェア」とは、Brenvo V4 のプログラム、付属するデータ、素材、文書およびその更新版をいいます。「利用者」とは、本契約に同意して本ソフトウェアを利用するすべての方をいいます。'],
  ['第2条（使用許諾）', '当社は利用者に対し、本契約の条件に従い、利用者が管理するコンピューターで本ソフトウェアを個人的または業務上の目的で使用する、譲渡できない非独占的な権利を無償で許諾します。'],
  ['第3条（禁止事項）', '利用者は、本ソフトウェアの販売、貸与、再配布、改変した本ソフトウェアの配布、ならびに法令が認める範囲を超える逆コンパイル、逆アセンブルおよびリバースエンジニアリングを行ってはなりません。'],
  ['第4条（権利の帰属）', '本ソフトウェアに関する著作権その他の知的財産権は、当社または正当な権利者に帰属します。本契約は、明示された権利以外の権利を利用者に与えるものではありません。'],
  ['第5条（利用者が作成したデータ）', '利用者が本ソフトウェアで作成した設計、図面、木取り表その他のデータの権利は利用者に帰属します。当社はこれらのデータを取得せず、利用者の同意なく利用しません。'],
  ['第6条（オンラインコンテンツ）', '本ソフトウェアは、サンプル、部品カタログ、お知らせ、動画および更新情報をインターネット経由で取得することがあります。これらのコンテンツの提供は予告なく変更または終了することがあります。'],
  ['第7条（更新）', '当社は本ソフトウェアの更新版を提供することがあります。更新版には本契約が適用されます。更新の導入は利用者の操作により行われます。'],
  ['第8条（第三者のソフトウェア）', '本ソフトウェアには第三者のオープンソースソフトウェアが含まれます。それらには各ライセンスの条件が適用され、その一覧は「ライセンス情報」に記載されています。'],
  ['第9条（個人情報）', '本ソフトウェアは、オンラインコンテンツと更新情報の取得に必要な通信のほかに、利用者の個人情報や設計データを送信しません。'],
  ['第10条（料金）', '本ソフトウェアは無償で提供されます。オンラインコンテンツの取得に伴う通信費は利用者の負担とします。'],
  ['第11条（計算結果について）', '木取り、材料費、重量、たわみその他本ソフトウェアが示す数値は、入力された値と一般的な仮定に基づく目安です。', '実際の材料の寸法、品質、価格および強度は異なる場合があります。切断や購入の前に、必ず利用者自身で寸法と数量を確認してください。'],
  ['第12条（作業の安全）', '本ソフトウェアで設計した物の製作、設置および使用は利用者の責任で行ってください。工具の取扱説明書と安全上の注意に従い、荷重のかかる構造は専門家に確認してください。'],
  ['第13条（無保証）', '本ソフトウェアは現状のまま提供されます。当社は、本ソフトウェアに誤りがないこと、特定の目的に適合すること、および中断なく動作することを保証しません。'],
  ['第14条（責任の制限）', '当社は、本ソフトウェアの使用または使用できないことにより生じた損害について、当社の故意または重大な過失による場合を除き、責任を負いません。', '当社が責任を負う場合であっても、その範囲は通常生ずべき直接の損害に限られます。'],
  ['第15条（輸出）', '利用者は、本ソフトウェアを輸出する場合、適用される輸出関連法令を遵守するものとします。'],
  ['第16条（契約期間と終了）', '本契約は利用者が本契約に同意した時に発効し、終了するまで有効です。利用者が本契約に違反した場合、当社は通知により本契約を終了できます。'],
  ['第17条（終了の効果）', '本契約が終了したときは、利用者は本ソフトウェアの使用を中止し、その複製物を削除するものとします。利用者が作成したデータは引き続き利用者に帰属します。'],
  ['第18条（契約の変更）', '当社は本契約を変更することがあります。変更後の契約は、更新版の提供または当社のウェブサイトでの掲示により効力を生じます。'],
  ['第19条（譲渡の禁止）', '利用者は、本契約上の地位および権利を第三者に譲渡できません。'],
  ['第20条（分離可能性）', '本契約のいずれかの条項が無効とされた場合でも、その他の条項は引き続き有効に存続します。'],
  ['第21条（準拠法と管轄）', '本契約は日本法に準拠します。本契約に関する紛争は、東京地方裁判所を第一審の専属的合意管轄裁判所とします。'],
  ['第22条（お問い合わせ）', '本契約に関するお問い合わせは、公式サイトに記載の窓口までお寄せください。'],
]);

const EN = blocks('Brenvo V4 License Agreement', [
  ['Article 1 (Definitions)', 'In this agreement, "the Software" means the Brenvo V4 program, its accompanying data, materials and documents, and their updates. "You" means everyone who agrees to this agreement and uses the Software.'],
  ['Article 2 (License)', 'Subject to this agreement, we grant you, free of charge, a non-exclusive and non-transferable right to use the Software on computers you control, for personal or business purposes.'],
  ['Article 3 (Restrictions)', 'You may not sell, rent or redistribute the Software, distribute modified versions of it, or decompile, disassemble or reverse-engineer it beyond what the law allows.'],
  ['Article 4 (Ownership)', 'Copyright and all other intellectual property rights in the Software belong to us or to their rightful owners. This agreement gives you no rights other than those it states.'],
  ['Article 5 (Your data)', 'Designs, drawings, cut lists and other data you make with the Software belong to you. We do not collect them and do not use them without your consent.'],
  ['Article 6 (Online content)', 'The Software may fetch samples, a parts catalogue, news, videos and update information over the internet. This content may change or end without notice.'],
  ['Article 7 (Updates)', 'We may provide updates of the Software; this agreement applies to them. An update is installed only when you choose to install it.'],
  ['Article 8 (Third-party software)', 'The Software includes open-source software of third parties. Their own license terms apply to them; they are listed under "Licenses".'],
  ['Article 9 (Privacy)', 'Apart from the requests needed to fetch online content and update information, the Software sends none of your personal information or design data.'],
  ['Article 10 (Fees)', 'The Software is provided free of charge. Any cost of the connection used to fetch online content is yours.'],
  ['Article 11 (Calculated figures)', 'Cut lists, material costs, weights, deflections and other figures shown by the Software are estimates based on the values entered and common assumptions. Real materials may differ in size, quality, price and strength; check sizes and quantities yourself before cutting or buying.'],
  ['Article 12 (Safety)', 'Building, installing and using what you design with the Software is your responsibility. Follow the manuals and safety instructions of your tools, and have load-bearing structures checked by a professional.'],
  ['Article 13 (No warranty)', 'The Software is provided as is. We do not warrant that it is free of errors, fit for a particular purpose, or that it will run without interruption.'],
  ['Article 14 (Limitation of liability)', 'Except in cases of our intent or gross negligence, we are not liable for damage arising from the use of, or the inability to use, the Software.', 'Where we are liable, our liability is limited to the direct damage that would ordinarily arise.'],
  ['Article 15 (Export)', 'If you export the Software, you will comply with the export laws that apply.'],
  ['Article 16 (Term and termination)', 'This agreement takes effect when you agree to it and lasts until it ends. If you breach it, we may end it by notice.'],
  ['Article 17 (Effect of termination)', 'When this agreement ends, you will stop using the Software and delete its copies. The data you made remains yours.'],
  ['Article 18 (Changes)', 'We may change this agreement. A changed agreement takes effect when it is provided with an update or posted on our website.'],
  ['Article 19 (No assignment)', 'You may not assign your position or rights under this agreement to anyone else.'],
  ['Article 20 (Severability)', 'If any provision of this agreement is held invalid, the other provisions remain in effect.'],
  ['Article 21 (Governing law and jurisdiction)', 'This agreement is governed by the laws of Japan. The Tokyo District Court has exclusive jurisdiction in the first instance over any dispute about it.'],
  ['Article 22 (Contact)', 'Questions about this agreement can be sent to the contact given on our website.'],
]);

export const LICENSE_AGREEMENT: Readonly<Record<'ja' | 'en', readonly AgreementBlock[]>> = { ja: JA, en: EN };

/** Japanese for an interface language beginning with "ja", English otherwise. */
export function agreementFor(language: string): readonly AgreementBlock[] {
  return language.startsWith('ja') ? LICENSE_AGREEMENT.ja : LICENSE_AGREEMENT.en;
}
