<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>Harbour Sprint &amp; Co Results</title>
<style>
.grayrow { background-color: #E6E6E6; }
.whiterow { background-color: #FFFFFF; }
</style>
</head>
<body>
<h2>Harbour Club</h2>
<h3>Harbour Sprint &amp; Co - 06/01/2024</h3>
<p>Registered: 5 &nbsp; With times: 2</p>
<Table border="1" cellspacing="0" cellpadding="2">
<TR class="grayrow">
<TH align="left" nowrap="" rowspan="1" colspan="5">SS - Super Street - Entries:5 Trophies:2</TH><TH nowrap="">Times</TH>
<TH nowrap=""></TH>
<TH nowrap="">     Total</TH>
<TH nowrap="">      Diff </TH>
</TR>
<TR class="whiterow"><TD align="center">1</TD><TD align="right">SS</TD><TD align="right">7</TD><TD nowrap="" align="right">Bea Driver</TD><TD nowrap="" align="left">2019 Mazda MX-5</TD><TD valign="top" nowrap=""><b>45.000</b></TD><TD valign="top" nowrap="">46.500(1)</TD><TD valign="top" nowrap=""><b>45.500</b></TD><TD valign="top" nowrap=""><b>90.000</b></TD><TD valign="top" nowrap="">&nbsp;</TD></TR>
<TR class="grayrow"><TD align="center">2</TD><TD align="right">SS</TD><TD align="right">12</TD><TD nowrap="" align="right">&lt;script&gt;alert(1)&lt;/script&gt;Al &quot;Ace&quot; O&#39;Neil &amp; Co
Second Driver</TD><TD nowrap="" align="left">2019 Mazda MX-5</TD><TD valign="top" nowrap=""><b>45.206</b></TD><TD valign="top" nowrap=""><b>45.206</b></TD><TD valign="top" nowrap="">DNF(1)</TD><TD valign="top" nowrap=""><b>90.412</b></TD><TD valign="top" nowrap="">(0.412)</TD></TR>
<TR class="whiterow"><TD align="center">3</TD><TD align="right">SS</TD><TD align="right">33</TD><TD nowrap="" align="right">Cy Driver</TD><TD nowrap="" align="left">2019 Mazda MX-5</TD><TD valign="top" nowrap="">&nbsp;</TD><TD valign="top" nowrap="">&nbsp;</TD><TD valign="top" nowrap=""><b>No Time</b></TD><TD valign="top" nowrap=""><b> - </b></TD></TR>
</Table>
